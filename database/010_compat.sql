-- Compatibility objects: what the client's SQL expects of its database server.
--
-- The system was written against a server that compared text without regard to
-- case: '=', LIKE, IN, ORDER BY and unique keys treated 'PO001' and 'po001' as the
-- same value. The client relies on that everywhere, and more so because it
-- lower-cases the statements it reads from the repository before running them,
-- string literals included ("where status='OP'" reaches the server as
-- "where status='op'").
--
-- So every character column of the repository and of the business tables is
-- citext, declared through one of the domains below. A domain keeps the width
-- the column had as a length check, so values stay as short as the client's
-- fields and record panels expect, and the client reads a column's width from
-- its domain's check (every domain here has the same form:
-- "CHECK (length(VALUE) <= n)", the domain named charN).
--
-- Columns that were fixed-width char(n) use the same domains: the server does
-- not pad them, and the client trims the text it reads from them anyway.
--
-- Caution for callers: a citext column compared with a value typed as text
-- ("col = $1::text") is compared as text, that is case-sensitively. Pass
-- parameters untyped (or as citext) so that the column's type decides.
--
-- Large texts (statements, memos) are text or ntext; nothing compares them.
--
-- All identifiers in these scripts are unquoted, so the server folds them to
-- lower case: "SysFont", "sysfont" and "SYSFONT" name the same table, as the
-- client expects.

create extension if not exists citext;

-- isnull(a, b): the first argument unless it is null, else the second.
create or replace function isnull(anycompatible, anycompatible) returns anycompatible
    language sql immutable parallel safe
    as 'select coalesce($1, $2)';

-- ntext: a large Unicode text, as the query component's table creation uses it.
create domain ntext as text;

create domain char1   as citext check (length(value) <= 1);
create domain char2   as citext check (length(value) <= 2);
create domain char5   as citext check (length(value) <= 5);
create domain char10  as citext check (length(value) <= 10);
create domain char20  as citext check (length(value) <= 20);
create domain char30  as citext check (length(value) <= 30);
create domain char40  as citext check (length(value) <= 40);
create domain char50  as citext check (length(value) <= 50);
create domain char60  as citext check (length(value) <= 60);
create domain char100 as citext check (length(value) <= 100);
create domain char200 as citext check (length(value) <= 200);
create domain char255 as citext check (length(value) <= 255);
