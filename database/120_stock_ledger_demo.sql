-- The demo firm's documents move their goods as if they had been approved and
-- taken in under the stock ledger (120_stock_ledger.sql): whatever the demo
-- script loaded before or after the ledger's triggers, the ledger is written
-- again from the documents, and the balances from it.
do $$
begin
    delete from stockmove;
    perform set_config('erp.ledger', 'on', true);
    delete from stock;
    perform set_config('erp.ledger', '', true);
    perform erp_stock_post('INI', ini_no) from inistock where upper(initflag) = 'Y' order by ini_no;
    perform erp_stock_post('GRN', grn_no) from grn where status in ('OP', 'FP') order by grn_no;
end $$;
