#pragma once

#include "core/QuillError.h"

#include <QString>
#include <functional>

// The message of the QuillError the call throws; empty when it throws none.
inline QString refusal(const std::function<void()>& call) {
    try {
        call();
    } catch (const QuillError& error) {
        return error.message();
    }
    return {};
}
