#pragma once

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>

// Qt's PDF writer tells readers which character each embedded glyph stands
// for (a font's ToUnicode map) by taking the lowest code point that the font
// maps to the glyph. Noto CJK draws many ideographs and their radicals with
// one glyph (一 and ⼀ U+2F00, 人 and ⼈ U+2F08, 页 and ⻚ U+2EDA), so text
// copied from the PDF, searched in it or read by pdftotext would hold the
// radicals instead of the characters that were drawn. It looks only below
// U+10000, so a glyph that only a character beyond U+FFFF draws (an emoji, a
// rare ideograph), in the font or in a fallback font, gets no name at all,
// and the box drawn for a character no font has is named U+0000: the
// character is drawn but missing from the text.
namespace PdfTextMap {

// `pdf` as QPdfWriter wrote it, with every glyph of its text maps named after
// the character of `drawn` that one of `fonts` draws with it, a letter or
// digit before a symbol, and the glyphs it left unnamed named after the
// characters of `drawn` that `fonts` or their fallback fonts draw with them
// (the box after the first character drawn as it). The corrected maps are
// appended as an incremental update, the written bytes left as they are.
// Gives `pdf` unchanged when no name needs correcting or the file is not
// laid out as QPdfWriter writes it.
QByteArray nameGlyphsAsDrawn(const QByteArray& pdf, const QString& drawn,
                             const QList<QFont>& fonts);

} // namespace PdfTextMap
