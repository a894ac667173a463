#pragma once

#include <QString>

// Text operations on the statements kept in the repository.
//
// A stored statement may carry its key list after the word prim: "select ... from t prim a,b".
// The client runs the text before prim (lower-cased, literals included) and hands the list after
// it to the key-field delete. Both splits look for the first occurrence of the four letters
// anywhere in the text, so a column whose name contains them splits there.

// The lower-cased text before the first "prim", or the whole lower-cased text without one.
QString SqlBeforePrim(const QString& text);

// The lower-cased text after the first "prim", not trimmed. Without one it shows
// "窗體參數錯誤,請檢查......" and returns empty.
QString SqlAfterPrim(const QString& text);

// The main table of a select statement: the lower-cased text between the word "from" and the
// first of the words "where", "order", "group" that follows it, trimmed; the rest of the text
// after "from" when none follows; empty without "from". The words count only as whole words, so
// a column such as "fromdate" or "orderno" is no keyword.
// A table with an alias yields both ("po_m a").
QString MainTableOfQuery(const QString& sql);
