#pragma once

// Enters the window classes and kinds of this library into the form dispatcher's table; called
// once by the program entry before any window opens.
void RegisterDocumentWindows();
