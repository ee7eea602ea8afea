#include "statement/PdfTextMap.h"

#include <QGlyphRun>
#include <QHash>
#include <QMap>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QTextLayout>
#include <QtAlgorithms>
#include <QtEndian>
#include <algorithm>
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

// A font's PostScript name (name 6 of its naming table), which the PDF
// writer gives the font it embeds, blanks written as underscores.
QByteArray postScriptName(const QRawFont& font) {
    const QByteArray table = font.fontTable("name");
    const auto word = [&table](qsizetype at) -> int {
        if (at + 2 > table.size())
            return -1;
        return qFromBigEndian<quint16>(table.constData() + at);
    };
    const int records = word(2);
    const int strings = word(4);
    for (int i = 0; i < records; ++i) {
        const qsizetype record = 6 + 12 * qsizetype(i);
        const int platform = word(record);
        const int length = word(record + 8);
        const int offset = word(record + 10);
        if (word(record + 6) != 6 || length < 0 || offset < 0 ||
            qsizetype(strings) + offset + length > table.size())
            continue;
        const QByteArray text = table.mid(strings + offset, length);
        QString name;
        if (platform == 0 || platform == 3) { // UTF-16, high byte first
            for (qsizetype at = 0; at + 1 < text.size(); at += 2)
                name += QChar(qFromBigEndian<quint16>(text.constData() + at));
        } else if (platform == 1) {
            name = QString::fromLatin1(text);
        }
        if (!name.isEmpty())
            return name.replace(QLatin1Char(' '), QLatin1Char('_')).toLatin1();
    }
    return {};
}

// The glyphs the PDF writer leaves without a character. It names a glyph
// after the lowest character below U+10000 that its font draws with it, so a
// glyph that only a character beyond U+FFFF draws (an emoji, an ideograph of
// the extension planes), in the font or in the fallback font that drew it,
// gets no name, and the box drawn for a character no font has is named
// U+0000. The writer numbers a font's glyphs in the order they are first
// drawn; this finds them, face by face, in the order of the drawn text.
class UnnamedGlyphs {
public:
    UnnamedGlyphs(const QString& drawn, const QList<QFont>& fonts) {
        for (const QFont& font : fonts)
            given.append(QRawFont::fromFont(font));
        QSet<QString> laidOut;
        for (const QString& line : drawn.split(QLatin1Char('\n'))) {
            QList<char32_t> wanted;
            for (const char32_t character : line.toUcs4()) {
                if (mayGoUnnamed(character))
                    wanted.append(character);
            }
            if (wanted.isEmpty() || laidOut.contains(line))
                continue;
            laidOut.insert(line);
            for (const QFont& font : fonts) {
                // One line as wide as the text: the glyphs and the fonts the
                // painter draws it with, a font's glyphs in the order drawn.
                QTextLayout layout(line, font);
                layout.beginLayout();
                layout.createLine();
                layout.endLayout();
                add(layout.glyphRuns(), wanted);
            }
        }
    }

    // Names the glyphs of the embedded font that `map` leaves without a
    // character; false when it names none. The glyphs in `map` and those
    // found here must together be the font's `glyphCount`, or the font was
    // not drawn as found here and only its box is named.
    bool name(const QByteArray& fontName, qsizetype glyphCount, TextMap& map) const {
        if (fontName.isEmpty())
            return false;
        const auto face = std::find_if(faces.cbegin(), faces.cend(),
                                       [&](const Face& f) { return f.name == fontName; });
        if (face == faces.cend())
            return false;
        QSet<quint32> named;
        for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
            const QList<uint> characters = entry->toUcs4();
            if (entry.key() != 0 && characters.size() == 1)
                named.insert(glyphOf(face->raw, characters.first()));
        }
        QList<quint32> glyphs;
        for (const quint32 glyph : face->firstDrawn) {
            if (glyph != 0 && !named.contains(glyph))
                glyphs.append(glyph);
        }
        QList<uint> codes;
        for (uint code = 1; code < glyphCount; ++code) {
            if (!map.contains(code))
                codes.append(code);
        }
        bool changed = false;
        if (glyphs.size() == codes.size()) {
            for (qsizetype i = 0; i < codes.size(); ++i) {
                const char32_t character = face->characters.value(glyphs[i]);
                map.insert(codes[i], QString::fromUcs4(&character, 1));
            }
            changed = !codes.isEmpty();
        }
        // The font's first glyph is always its box.
        const auto box = face->characters.constFind(0);
        if (box != face->characters.cend()) {
            map.insert(0, QString::fromUcs4(&*box, 1));
            changed = true;
        }
        return changed;
    }

private:
    struct Face {
        QRawFont raw;
        QByteArray name;
        QList<quint32> firstDrawn;
        QHash<quint32, char32_t> characters;
    };

    // Beyond U+FFFF, or in none of the given fonts: drawn by a fallback font
    // or as the box. Line breaks and tabs draw no glyph.
    bool mayGoUnnamed(char32_t character) {
        const auto known = mayGo.constFind(character);
        if (known != mayGo.cend())
            return *known;
        const bool unnamed = QChar::isPrint(character) &&
                             (character > 0xFFFF ||
                              std::none_of(given.cbegin(), given.cend(), [&](const QRawFont& font) {
                                  return font.isValid() && glyphOf(font, character) != 0;
                              }));
        mayGo.insert(character, unnamed);
        return unnamed;
    }

    Face& faceOf(const QRawFont& raw) {
        const QString key = raw.familyName() + QLatin1Char('\n') + raw.styleName();
        const auto at = faceAt.constFind(key);
        if (at != faceAt.cend())
            return faces[*at];
        faceAt.insert(key, faces.size());
        faces.append({raw, postScriptName(raw), {}, {}});
        return faces.last();
    }

    void add(const QList<QGlyphRun>& runs, const QList<char32_t>& wanted) {
        // A character that none of the line's fonts has is drawn as the box.
        QSet<char32_t> boxed;
        for (const char32_t character : wanted) {
            if (std::all_of(runs.cbegin(), runs.cend(), [&](const QGlyphRun& run) {
                    return glyphOf(run.rawFont(), character) == 0;
                }))
                boxed.insert(character);
        }
        for (const QGlyphRun& run : runs) {
            QHash<quint32, char32_t> drawnWith;
            for (const char32_t character : wanted) {
                const quint32 glyph = glyphOf(run.rawFont(), character);
                if ((glyph != 0 || boxed.contains(character)) && !drawnWith.contains(glyph))
                    drawnWith.insert(glyph, character);
            }
            if (drawnWith.isEmpty())
                continue;
            Face& face = faceOf(run.rawFont());
            for (const quint32 glyph : run.glyphIndexes()) {
                const auto character = drawnWith.constFind(glyph);
                if (character == drawnWith.cend() || face.characters.contains(glyph))
                    continue;
                face.firstDrawn.append(glyph);
                face.characters.insert(glyph, *character);
            }
        }
    }

    QList<QRawFont> given;
    QHash<char32_t, bool> mayGo;
    QList<Face> faces;
    QHash<QString, qsizetype> faceAt;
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

// The dictionary of an object, or nothing when the table has no such object.
QString dictionaryOf(const QByteArray& pdf, const CrossReference& table,
                     std::optional<int> object) {
    const auto offset = object ? table.offsets.constFind(*object) : table.offsets.cend();
    return offset == table.offsets.cend() ? QString()
                                          : QString::fromLatin1(dictionaryAt(pdf, *offset));
}

// The object that `reference` (its number captured) points to in `dictionary`.
std::optional<int> referenced(const QString& dictionary, const QRegularExpression& reference) {
    const QRegularExpressionMatch match = reference.match(dictionary);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

// An embedded font as its text map needs it: its name and how many glyphs
// its subset holds (-1: not known).
struct EmbeddedFont {
    QByteArray name;
    qsizetype glyphCount = -1;
};

// The font of a font dictionary: its BaseFont, and the count of the set of
// glyphs (CIDSet) in the descriptor of its CID font.
EmbeddedFont embeddedFont(const QByteArray& pdf, const CrossReference& table, const QString& font) {
    static const QRegularExpression baseFont(QStringLiteral("/BaseFont\\s*/([^\\s/<>\\[\\]()]+)"));
    static const QRegularExpression descendant(
        QStringLiteral("/DescendantFonts\\s*\\[\\s*(\\d+)\\s+0\\s+R"));
    static const QRegularExpression descriptor(
        QStringLiteral("/FontDescriptor\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression glyphSet(QStringLiteral("/CIDSet\\s+(\\d+)\\s+0\\s+R"));
    EmbeddedFont embedded;
    embedded.name = baseFont.match(font).captured(1).toLatin1();
    const QString cidFont = dictionaryOf(pdf, table, referenced(font, descendant));
    const QString fontDescriptor = dictionaryOf(pdf, table, referenced(cidFont, descriptor));
    const std::optional<int> set = referenced(fontDescriptor, glyphSet);
    const auto offset = set ? table.offsets.constFind(*set) : table.offsets.cend();
    if (offset == table.offsets.cend())
        return embedded;
    const auto stream = plainStreamAt(pdf, *set, *offset);
    if (!stream)
        return embedded;
    embedded.glyphCount = 0;
    for (const char byte : pdf.mid(stream->first, stream->second))
        embedded.glyphCount += qPopulationCount(quint8(byte));
    return embedded;
}

// The fonts that name text maps, by the number of the text map's object.
QMap<int, EmbeddedFont> textMapObjects(const QByteArray& pdf, const CrossReference& table) {
    static const QRegularExpression reference(QStringLiteral("/ToUnicode\\s+(\\d+)\\s+0\\s+R"));
    QMap<int, EmbeddedFont> objects;
    for (const qsizetype offset : table.offsets) {
        const QString dictionary = QString::fromLatin1(dictionaryAt(pdf, offset));
        for (const QRegularExpressionMatch& match : reference.globalMatch(dictionary))
            objects.insert(match.captured(1).toInt(), embeddedFont(pdf, table, dictionary));
    }
    return objects;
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
    const UnnamedGlyphs unnamed(drawn, fonts);
    QMap<int, QByteArray> corrected;
    const QMap<int, EmbeddedFont> textMaps = textMapObjects(pdf, *table);
    for (auto font = textMaps.cbegin(); font != textMaps.cend(); ++font) {
        const int object = font.key();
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
        if (unnamed.name(font->name, font->glyphCount, *map))
            renamed = true;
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
