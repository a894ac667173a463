#pragma once

// The application-wide settings of program entry, before any window exists: the client's hint
// window class (hints off while it is installed, on again after), the application title
// "Velmora進銷存管理系統" and the help file of the installation (HelpFile()).
void PrepareApplication();
