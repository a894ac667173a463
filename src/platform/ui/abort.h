#pragma once

#include <exception>

namespace ui {

// Thrown to end an operation silently: the application's event loop swallows it without a
// message, and the exception handler never sees it.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

} // namespace ui
