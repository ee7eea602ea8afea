#include "statement/PdfTextMap.h"

#include <QHash>
#include <QMap>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <optional>

namespace PdfTextMap {

namespace {

// A text map: each glyph's number in its embedded font (CID) and the
// UTF-16 text it stands for.
using TextMap = QMap<uint, QString>;

quint32 glyphOf(const QRawFont& font, char32_t character) {
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&character, 1));
    return glyphs.value(0);
}

// Which drawn character each glyph of the fonts stands for.
class GlyphNamer {
public:
    GlyphNamer(const QString& drawn, const QList<QFont>& fonts) {
        QSet<char32_t> characters;
        for (const char32_t character : drawn.toUcs4())
            characters.insert(character);
        for (const QFont& font : fonts) {
            Face face{QRawFont::fromFont(font), {}};
            if (!face.raw.isValid())
                continue;
            for (const char32_t character : characters) {
                const quint32 glyph = glyphOf(face.raw, character);
                if (glyph == 0)
                    continue;
                const auto named = face.drawnWith.constFind(glyph);
                if (named == face.drawnWith.cend() || preferred(character, *named))
                    face.drawnWith.insert(glyph, character);
            }
            faces.append(face);
        }
    }

    // The drawn character that shares the glyph `text` names, when that is
    // another one.
    std::optional<QString> rename(const QString& text) const {
        const QList<uint> characters = text.toUcs4();
        if (characters.size() != 1)
            return std::nullopt;
        const char32_t named = characters.first();
        for (const Face& face : faces) {
            const quint32 glyph = glyphOf(face.raw, named);
            const auto drawn = face.drawnWith.constFind(glyph);
            if (glyph == 0 || drawn == face.drawnWith.cend())
                continue;
            if (*drawn == named)
                return std::nullopt;
            return QString::fromUcs4(&*drawn, 1);
        }
        return std::nullopt;
    }

private:
    // Where two drawn characters share a glyph (a text holding both 人 and
    // the radical ⼈), the ideograph, a letter, is the likelier one.
    static bool preferred(char32_t candidate, char32_t current) {
        const bool candidateIsWord = QChar::isLetterOrNumber(candidate);
        const bool currentIsWord = QChar::isLetterOrNumber(current);
        if (candidateIsWord != currentIsWord)
            return candidateIsWord;
        return candidate < current;
    }

    struct Face {
        QRawFont raw;
        QHash<quint32, char32_t> drawnWith;
    };
    QList<Face> faces;
};

// Where the file's cross-reference table says each object starts, and its
// trailer dictionary.
struct CrossReference {
    qsizetype at = 0;
    QMap<int, qsizetype> offsets;
    QByteArray trailer; // between "<<" and ">>"
};

std::optional<CrossReference> readCrossReference(const QByteArray& pdf) {
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return std::nullopt;
    CrossReference table;
    bool ok = false;
    table.at = pdf.mid(startxref + 9, 24).simplified().split(' ').value(0).toLongLong(&ok);
    if (!ok || table.at < 0 || table.at >= startxref || pdf.mid(table.at, 4) != "xref")
        return std::nullopt;
    const qsizetype trailer = pdf.indexOf("trailer", table.at);
    if (trailer < 0 || trailer > startxref)
        return std::nullopt;
    const QList<QByteArray> tokens =
        pdf.mid(table.at + 4, trailer - table.at - 4).simplified().split(' ');
    qsizetype i = 0;
    while (i + 1 < tokens.size()) {
        bool firstOk = false;
        bool countOk = false;
        const int first = tokens[i].toInt(&firstOk);
        const int count = tokens[i + 1].toInt(&countOk);
        i += 2;
        if (!firstOk || !countOk || count < 0 || i + 3 * qsizetype(count) > tokens.size())
            return std::nullopt;
        for (int entry = 0; entry < count; ++entry, i += 3) {
            if (tokens[i + 2] == "n")
                table.offsets.insert(first + entry, tokens[i].toLongLong());
        }
    }
    const qsizetype open = pdf.indexOf("<<", trailer);
    const qsizetype close = pdf.lastIndexOf(">>", startxref);
    if (open < 0 || close < open)
        return std::nullopt;
    table.trailer = pdf.mid(open + 2, close - open - 2);
    return table;
}

// An object's dictionary: its text up to its stream or its end.
QByteArray dictionaryAt(const QByteArray& pdf, qsizetype offset) {
    qsizetype end = pdf.indexOf("endobj", offset);
    const qsizetype stream = pdf.indexOf("stream", offset);
    if (stream >= 0 && (end < 0 || stream < end))
        end = stream;
    return end < 0 ? QByteArray() : pdf.mid(offset, end - offset);
}

// The numbers of the objects that fonts name as their text maps.
QSet<int> textMapObjects(const QByteArray& pdf, const CrossReference& table) {
    static const QRegularExpression reference(QStringLiteral("/ToUnicode\\s+(\\d+)\\s+0\\s+R"));
    QSet<int> objects;
    for (const qsizetype offset : table.offsets) {
        const QString dictionary = QString::fromLatin1(dictionaryAt(pdf, offset));
        for (const QRegularExpressionMatch& match : reference.globalMatch(dictionary))
            objects.insert(match.captured(1).toInt());
    }
    return objects;
}

// An unfiltered stream object: where its content starts and how long it is.
std::optional<std::pair<qsizetype, qsizetype>> plainStreamAt(const QByteArray& pdf, int object,
                                                             qsizetype offset) {
    static const QRegularExpression head(
        QStringLiteral("\\A(\\d+)\\s+0\\s+obj\\s*<<\\s*/Length\\s+(\\d+)\\s*>>\\s*stream\\r?\\n"));
    const QRegularExpressionMatch match = head.match(QString::fromLatin1(pdf.mid(offset, 80)));
    if (!match.hasMatch() || match.captured(1).toInt() != object)
        return std::nullopt;
    const qsizetype start = offset + match.capturedLength(0);
    const qsizetype length = match.captured(2).toLongLong();
    if (start + length > pdf.size())
        return std::nullopt;
    return std::pair(start, length);
}

std::optional<QString> utf16Of(const QString& hex) {
    if (hex.isEmpty() || hex.size() % 4 != 0)
        return std::nullopt;
    QString text;
    for (qsizetype i = 0; i < hex.size(); i += 4) {
        bool ok = false;
        text += QChar(char16_t(QStringView(hex).mid(i, 4).toUInt(&ok, 16)));
        if (!ok)
            return std::nullopt;
    }
    return text;
}

// The bfrange and bfchar sections of a ToUnicode CMap.
std::optional<TextMap> readTextMap(const QByteArray& cmap) {
    static const QRegularExpression token(
        QStringLiteral("<([0-9A-Fa-f]*)>|\\[|\\]|beginbfrange|endbfrange|beginbfchar|endbfchar"));
    enum class Section { None, Ranges, Characters } section = Section::None;
    QStringList pending; // the hex tokens of the entry being read
    bool inList = false;
    TextMap map;
    for (const QRegularExpressionMatch& match : token.globalMatch(QString::fromLatin1(cmap))) {
        const QString word = match.captured(0);
        if (word == QLatin1String("beginbfrange") || word == QLatin1String("beginbfchar")) {
            section = word == QLatin1String("beginbfrange") ? Section::Ranges : Section::Characters;
            continue;
        }
        if (word == QLatin1String("endbfrange") || word == QLatin1String("endbfchar")) {
            if (!pending.isEmpty() || inList)
                return std::nullopt;
            section = Section::None;
            continue;
        }
        if (section == Section::None)
            continue;
        if (word == QLatin1String("[")) {
            if (section != Section::Ranges || pending.size() != 2 || inList)
                return std::nullopt;
            inList = true;
            continue;
        }
        bool ok = false;
        if (word == QLatin1String("]")) {
            bool highOk = false;
            const uint low = pending.value(0).toUInt(&ok, 16);
            const uint high = pending.value(1).toUInt(&highOk, 16);
            if (!inList || !ok || !highOk || high < low ||
                pending.size() - 2 != qsizetype(high - low) + 1)
                return std::nullopt;
            for (qsizetype i = 2; i < pending.size(); ++i) {
                const std::optional<QString> text = utf16Of(pending[i]);
                if (!text)
                    return std::nullopt;
                map.insert(low + uint(i - 2), *text);
            }
            pending.clear();
            inList = false;
            continue;
        }
        pending << match.captured(1);
        if (inList)
            continue;
        if (section == Section::Characters && pending.size() == 2) {
            const uint code = pending[0].toUInt(&ok, 16);
            const std::optional<QString> text = utf16Of(pending[1]);
            if (!ok || !text)
                return std::nullopt;
            map.insert(code, *text);
            pending.clear();
        } else if (section == Section::Ranges && pending.size() == 3) {
            bool highOk = false;
            const uint low = pending[0].toUInt(&ok, 16);
            const uint high = pending[1].toUInt(&highOk, 16);
            std::optional<QString> text = utf16Of(pending[2]);
            if (!ok || !highOk || high < low || !text)
                return std::nullopt;
            // Consecutive glyphs, consecutive characters: the last unit counts up.
            for (uint code = low; code <= high; ++code) {
                map.insert(code, *text);
                text->back() = QChar(char16_t(text->back().unicode() + 1));
            }
            pending.clear();
        }
    }
    if (!pending.isEmpty() || inList || section != Section::None)
        return std::nullopt;
    return map;
}

QByteArray hexOf(uint value) {
    return QByteArray::number(value, 16).toUpper().rightJustified(4, '0');
}

QByteArray cmapOf(const TextMap& map) {
    QByteArray out("/CIDInit /ProcSet findresource begin\n"
                   "12 dict begin\n"
                   "begincmap\n"
                   "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                   "/CMapName /Adobe-Identity-UCS def\n"
                   "/CMapType 2 def\n"
                   "1 begincodespacerange\n"
                   "<0000> <FFFF>\n"
                   "endcodespacerange\n");
    // A CMap section holds at most 100 entries.
    constexpr qsizetype sectionSize = 100;
    const QList<uint> codes = map.keys();
    for (qsizetype first = 0; first < codes.size(); first += sectionSize) {
        const qsizetype count = std::min(sectionSize, codes.size() - first);
        out += QByteArray::number(count) + " beginbfchar\n";
        for (qsizetype i = first; i < first + count; ++i) {
            out += '<' + hexOf(codes[i]) + "> <";
            for (const QChar unit : map[codes[i]])
                out += hexOf(unit.unicode());
            out += ">\n";
        }
        out += "endbfchar\n";
    }
    out += "endcmap\n"
           "CMapName currentdict /CMap defineresource pop\n"
           "end\n"
           "end\n";
    return out;
}

} // namespace

QByteArray nameGlyphsAsDrawn(const QByteArray& pdf, const QString& drawn,
                             const QList<QFont>& fonts) {
    const std::optional<CrossReference> table = readCrossReference(pdf);
    if (!table)
        return pdf;
    const GlyphNamer namer(drawn, fonts);
    QMap<int, QByteArray> corrected;
    for (const int object : textMapObjects(pdf, *table)) {
        const auto offset = table->offsets.constFind(object);
        if (offset == table->offsets.cend())
            return pdf;
        const auto stream = plainStreamAt(pdf, object, *offset);
        if (!stream)
            return pdf;
        std::optional<TextMap> map = readTextMap(pdf.mid(stream->first, stream->second));
        if (!map)
            return pdf;
        bool renamed = false;
        for (QString& text : *map) {
            if (const std::optional<QString> drawnText = namer.rename(text)) {
                text = *drawnText;
                renamed = true;
            }
        }
        if (renamed)
            corrected.insert(object, cmapOf(*map));
    }
    if (corrected.isEmpty())
        return pdf;

    // An incremental update: new versions of the maps, a cross-reference
    // section for them and a trailer that points back to the first one.
    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    QMap<int, qsizetype> written;
    for (auto map = corrected.cbegin(); map != corrected.cend(); ++map) {
        written.insert(map.key(), out.size());
        out += QByteArray::number(map.key()) + " 0 obj\n<< /Length " +
               QByteArray::number(map.value().size()) + " >>\nstream\n" + map.value() +
               "\nendstream\nendobj\n";
    }
    const qsizetype crossReference = out.size();
    out += "xref\n";
    for (auto entry = written.cbegin(); entry != written.cend(); ++entry) {
        out += QByteArray::number(entry.key()) + " 1\n" +
               QByteArray::number(entry.value()).rightJustified(10, '0') + " 00000 n \n";
    }
    static const QRegularExpression previous(QStringLiteral("/Prev\\s+\\d+"));
    const QByteArray trailer = QString::fromLatin1(table->trailer).remove(previous).toLatin1();
    out += "trailer\n<<" + trailer + "/Prev " + QByteArray::number(table->at) +
           "\n>>\nstartxref\n" + QByteArray::number(crossReference) + "\n%%EOF\n";
    return out;
}

} // namespace PdfTextMap
