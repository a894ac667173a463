-- The approval lists print their documents with the lines: the line query of each approval
-- form follows the list's current row, as the entry window's line query follows its header.
insert into form (name, type, control, conid, sqlid) values
    ('fPurchaseApproval', 'opna', 'q_d', '', 16),
    ('fSalesApproval', 'opna', 'q_d', '', 32);
