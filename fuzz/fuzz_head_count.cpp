// Any bytes as number.ini: a head count from 1 to 99 or a message naming the
// file that quotes only a few dozen characters of it; never a crash or a hang.
#include "Check.h"
#include "settlement/HeadCountFile.h"
#include "core/QuillError.h"

#include <QFile>
#include <QTemporaryDir>
#include <optional>

namespace {

// The file lives in a folder of its own for the whole run.
const QString& headCountPath() {
    static const QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("number.ini"));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = bytesOf(data, size);
    const QString& path = headCountPath();
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            std::abort(); // the run's own folder, not the code under test
    }

    const HeadCountFile file(path);
    std::optional<int> count;
    try {
        count = file.count();
        check(*count >= 1 && *count <= 99, "a head count out of range", QString::number(*count));
    } catch (const QuillError& error) {
        check(error.message().contains(path), "the message does not name the file",
              error.message());
        // The fixed words, the path, and at most 40 characters (surrogate
        // pairs counted twice) with an ellipsis.
        check(error.message().size() <= path.size() + 60 + 81,
              "the message quotes too much of the file", error.message());
    }
    check(file.known() == count, "known() and count() disagree");

    const QString line = file.read();
    check(!line.contains(QLatin1Char('\n')), "the first line holds a line end", line);
    if (const std::optional<int> typed = HeadCountFile::acceptable(QString::fromUtf8(bytes)))
        check(*typed >= 1 && *typed <= 99, "an acceptable head count out of range");
    HeadCountFile::countOf(line);
    return 0;
}
