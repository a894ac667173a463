#pragma once

#include <QString>
#include <QStringList>

// Settings of the installation, read from the environment, each with a default:
//
//   ERP_CALCULATOR   the calculator of actCalc (default: the first of gnome-calculator, kcalc,
//                    galculator, xcalc found on the PATH)
//   ERP_EDITOR       the text editor of actMemo (default: the first of gnome-text-editor, gedit,
//                    kate, mousepad, xed, xedit found on the PATH)
//   ERP_HOME_PAGE    the web page of actInternat (default https://www.velmora.example/)
//   ERP_CONTACT_MAIL the address of the About box's mail link (default service@velmora.example)
//   ERP_HELP_FILE    the application's help file (default Help/HELP.HLP beside the program)
//
// A program setting is a command line: the program and its arguments, an argument with blanks in
// double quotes.

QString CalculatorCommand();
QString EditorCommand();
QString HomePage();
QString ContactMail();
QString HelpFile();

// The help file of the application, set by program entry; empty until then.
void SetApplicationHelpFile(const QString& path);
QString ApplicationHelpFile();

// Starts a command line on its own; false when it is empty or cannot be started.
bool StartCommand(const QString& commandLine);
