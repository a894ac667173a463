-- What the client tells a clerk whose typed text a field cannot take, naming the field by its
-- caption (%1) with what was typed (%2) and, for dates and times, today in the expected form or,
-- for a text, the width (%3): traditional (fieldcaption) and simplified (SimpCap) Chinese, and in
-- English the field name itself. Also the question before leaving the program from the error
-- dialog with edits not saved, and the word when no help file is installed.

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    ('fdbinput', 'input', '%1: ''%2'' is not a number', '%1:「%2」不是有效的數字,請重新輸入......', '%1:「%2」不是有效的数字,请重新输入......'),
    ('fdbinput', 'input', '%1: ''%2'' is not a whole number', '%1:「%2」不是有效的整數,請重新輸入......', '%1:「%2」不是有效的整数,请重新输入......'),
    ('fdbinput', 'input', '%1: a date like %3, not ''%2''', '%1:「%2」不是有效的日期,請按 %3 的格式輸入......', '%1:「%2」不是有效的日期,请按 %3 的格式输入......'),
    ('fdbinput', 'input', '%1: a time like %3, not ''%2''', '%1:「%2」不是有效的時間,請按 %3 的格式輸入......', '%1:「%2」不是有效的时间,请按 %3 的格式输入......'),
    ('fdbinput', 'input', '%1: enter it like %3, not ''%2''', '%1:「%2」不是有效的日期時間,請按 %3 的格式輸入......', '%1:「%2」不是有效的日期时间,请按 %3 的格式输入......'),
    ('fdbinput', 'input', '%1: ''%2'' is not yes or no', '%1:「%2」不是有效的是/否值,請重新輸入......', '%1:「%2」不是有效的是/否值,请重新输入......'),
    ('fdbinput', 'input', '%1: ''%2'' cannot be stored', '%1:「%2」不能保存到此字段,請重新輸入......', '%1:「%2」不能保存到此字段,请重新输入......'),
    ('fdbinput', 'input', '%1 takes at most %3 characters', '%1:最多只能輸入%3個字符,請縮短後再保存......', '%1:最多只能输入%3个字符,请缩短后再保存......'),
    ('F_err', 'message', 'Unsaved changes will be lost', '尚有未保存的修改,退出系統將會丟失這些修改,確定要退出嗎?', '尚有未保存的修改,退出系统将会丢失这些修改,确定要退出吗?'),
    ('fMain', 'message', 'No help is installed', '系統沒有安裝幫助文件......', '系统没有安装帮助文件......');
