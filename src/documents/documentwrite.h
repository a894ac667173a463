#pragma once

#include <QList>
#include <QString>

#include <exception>

class Tf_basic;
class TVqADOQuery;

// Writing a document against what other clerks did since the window read it.
//
// DeleteDocument deletes a document: every line the window read (each query of `lines`, read
// for the current header), then the header, in one transaction (the caller's when one is open).
// Each row goes only while it still holds what was read, and only when the server holds no line
// of the document that the window did not read (a line another clerk added is a conflict too);
// the database refuses an approved or closed document itself. Any failure rolls back and raises:
// nothing is deleted. A line query that cannot be read is such a failure.
void DeleteDocument(TVqADOQuery& header, const QList<TVqADOQuery*>& lines);

// How the window goes on after a write the server did not take.
enum class WriteFailure {
    Told,        // the clerk was told; the edits stay pending for another try
    ShowSaved,   // a conflict: the clerk chose to see the saved version, dropping the edits
    Refused,     // the database refused it by its rules (told): what the window read, such as
                 // the document's status, may no longer be the server's
};

// Tells the clerk in their language why a save, delete or status change of the document of
// `header` was not written, and keeps the edits:
// - changed or deleted by another user since it was read: who changed it and when, when the
//   server's row says, and the question whether to show the saved version (discarding the
//   edits, ShowSaved) or to keep editing;
// - the connection lost: that nothing was saved and another try reconnects, or, when it broke
//   during the commit, that whether it was saved is unknown and a refresh shows it;
// - anything else goes to the window's error handling (a refusal of the database's rules in
//   the clerk's words).
WriteFailure ReportWriteFailure(Tf_basic& window, const std::exception& error, TVqADOQuery* header);

// A text of the document writes (SysFont rows of the pseudo form "fdocwrite", table "caption",
// under their English text) in the current language. The texts of a language are read once and
// kept, so that a write that lost its connection is still told in the clerk's words.
QString DocumentWriteText(const QString& english);
// Reads the texts of the current language, when not kept yet: a window that writes documents
// calls it while it has its connection.
void KeepDocumentWriteTexts();
