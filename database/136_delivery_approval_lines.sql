-- The delivery notes' approval list prints its notes with their lines, as the other approval
-- lists do: the line query follows the list's current row.
insert into form (name, type, control, conid, sqlid) values
    ('fDeliveryApproval', 'opna', 'q_d', '', 13203);
