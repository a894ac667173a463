#pragma once

#include <QString>
#include <QStringList>

// The regional date and time formats. The regional dialog saves seven values in the client's
// Language key; every start copies the non-empty ones to the user's settings
// (HKEY_CURRENT_USER Control Panel\International), and the user's settings are what the client
// formats dates and times with (db::FormatSettings: field texts, the clock, picked dates).
//
//   s1159 morning symbol, s2359 afternoon symbol, sTime time separator, sTimeFormat time
//   format, sShortDate short date format, sDate date separator, sLongDate long date format

// The seven value names, in the order they are copied.
const QStringList& RegionalValueNames();

// Copies each non-empty value of the Language key to Control Panel\International; an empty one
// leaves the user's value as it is.
void CopyRegionalValues();

// Fills db::FormatSettings::current() from Control Panel\International; a missing or empty value
// keeps the client's default for it.
void ApplyRegionalFormats();
