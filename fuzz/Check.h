#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A promise the code under test broke: says which, with the text that broke
// it, and aborts so that libFuzzer keeps the input as a finding.
inline void check(bool kept, const char* promise, const QString& text = {}) {
    if (kept)
        return;
    std::fprintf(stderr, "\nBroken: %s\nText: \"%s\"\n", promise, text.toUtf8().constData());
    std::abort();
}

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}
