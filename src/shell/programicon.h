#pragma once

#include <QIcon>

// The client's own icon, for every window of erpdesk (the application's window icon): a ledger
// page with the firm's initial and a rising bar chart, drawn at the usual icon sizes.
QIcon ClientIcon();
