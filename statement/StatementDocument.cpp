#include "statement/StatementDocument.h"

#include "ledger/ExpenseColumns.h"
#include "ledger/Participants.h"
#include "settlement/PlanText.h"
#include "statement/PdfTextMap.h"
#include "core/AtomicFile.h"
#include "core/QuillError.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextOption>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>

namespace StatementDocument {

namespace {

// Debian's fonts-noto-cjk, as the window uses; where it is missing Qt falls
// back to another font with the glyphs.
const QString fontFamily = QStringLiteral("Noto Sans CJK SC");

constexpr qreal bodyPoints = 10;
constexpr qreal rowPoints = 9;
constexpr qreal footerPoints = 8;

QFont fontOf(qreal points, bool bold = false) {
    QFont font(fontFamily);
    font.setPointSizeF(points);
    font.setBold(bold);
    // Shaping would draw "fi", "ffi", "1/2" or digits after a letter with
    // glyphs that no character maps to, and the PDF's text would lose them.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QTextCharFormat textFormat(qreal points, bool bold = false) {
    QTextCharFormat format;
    format.setFont(fontOf(points, bold));
    format.setForeground(Qt::black);
    return format;
}

QTextBlockFormat blockFormat(Qt::Alignment alignment, qreal topMargin = 0) {
    QTextBlockFormat format;
    format.setAlignment(alignment);
    format.setTopMargin(topMargin);
    return format;
}

struct Column {
    QString title;
    qreal percent;
    Qt::Alignment alignment;
};

void fillCell(QTextTable* table, int row, int column, Qt::Alignment alignment, const QString& text,
              const QTextCharFormat& format) {
    QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
    cell.setBlockFormat(blockFormat(alignment));
    // insertText takes the text as it is: no markup is read from it.
    cell.insertText(text, format);
}

// A full-width table with a header row that repeats on every page it runs
// on to, and room for `rows` lines under it; the cursor ends after it.
QTextTable* insertTable(QTextCursor& cursor, const QList<Column>& columns, qsizetype rows,
                        qreal points) {
    QTextTableFormat format;
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QList<QTextLength> widths;
    for (const Column& column : columns)
        widths << QTextLength(QTextLength::PercentageLength, column.percent);
    format.setColumnWidthConstraints(widths);
    format.setHeaderRowCount(1);
    format.setCellSpacing(0);
    format.setCellPadding(4);
    // Collapsed borders: one thin line between cells, drawn from the cells' own borders.
    format.setBorderCollapse(true);
    format.setBorder(0);
    format.setTopMargin(4);

    QTextTable* table = cursor.insertTable(int(rows) + 1, int(columns.size()), format);
    for (int row = 0; row <= rows; ++row) {
        for (int column = 0; column < columns.size(); ++column) {
            QTextTableCell cell = table->cellAt(row, column);
            QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            cellFormat.setBorder(0.75);
            cellFormat.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            cellFormat.setBorderBrush(QColor(0x80, 0x80, 0x80));
            if (row == 0)
                cellFormat.setBackground(QColor(0xE8, 0xE8, 0xE8));
            cell.setFormat(cellFormat);
        }
    }
    const QTextCharFormat headerText = textFormat(points, true);
    for (int column = 0; column < columns.size(); ++column)
        fillCell(table, 0, column, columns[column].alignment, columns[column].title, headerText);
    cursor = table->document()->rootFrame()->lastCursorPosition();
    return table;
}

void insertParagraph(QTextCursor& cursor, const QString& text, const QTextCharFormat& format,
                     Qt::Alignment alignment = Qt::AlignLeft, qreal topMargin = 0) {
    cursor.insertBlock(blockFormat(alignment, topMargin), format);
    cursor.insertText(text, format);
}

void insertMembers(QTextCursor& cursor, const PrintedStatement& statement) {
    const QTextCharFormat text = textFormat(bodyPoints);
    if (statement.members.isEmpty()) {
        insertParagraph(cursor, QCoreApplication::translate("StatementDocument", "没有参与者"),
                        text);
        return;
    }
    // The 还出 and 收回 columns only when something was paid back.
    const bool reimbursed = !statement.reimbursements.isEmpty();
    const QStringList headings = PlanText::headings(reimbursed);
    // The name takes what the amounts leave.
    const qreal amountPercent = reimbursed ? 16 : 22;
    QList<Column> columns{
        {headings[0], 100 - amountPercent * (headings.size() - 1), Qt::AlignLeft}};
    for (qsizetype c = 1; c < headings.size(); ++c)
        columns.append({headings[c], amountPercent, Qt::AlignRight});
    QTextTable* table = insertTable(cursor, columns, statement.members.size(), bodyPoints);
    for (int i = 0; i < statement.members.size(); ++i) {
        const QStringList cells = PlanText::memberCells(statement.members[i], reimbursed);
        for (int c = 0; c < cells.size(); ++c)
            fillCell(table, i + 1, c, columns[c].alignment, cells[c], text);
    }
}

// The expense columns with the statement's widths and alignments.
QList<Column> rowColumns() {
    QList<Column> columns;
    for (const ExpenseColumns::Description& column : ExpenseColumns::all())
        columns.append({ExpenseColumns::title(column), qreal(column.statementPercent),
                        column.statementAlignment});
    return columns;
}

QStringList rowTitles() {
    return ExpenseColumns::titles();
}

// The name as the members' table above shows it, so its rows can be found;
// an expense's own participants on a line under its remark.
QStringList cellsOf(const RecordedExpense& row) {
    const Expense& e = row.expense;
    QString remark = e.remark;
    if (!e.participants.isEveryone()) {
        if (!remark.isEmpty())
            remark += QLatin1Char('\n');
        remark += ParticipantRules::summary(e.participants);
    }
    return {QString::number(row.id),
            PlanText::shownName(e.name),
            e.dateTime,
            e.amount,
            e.item,
            remark};
}

// The work of painting a statement, counted in rows: each row once when
// it is measured and once when it is painted. Progress is told every 256
// rows and after the last.
class Steps {
public:
    Steps(const Progress& progress, qsizetype rows) : progress(progress), total(2 * qint64(rows)) {}

    bool done(qint64 steps) const {
        const qint64 before = count;
        count += steps;
        if (!progress || (before / 256 == count / 256 && count != total))
            return true;
        return progress(count, total);
    }

private:
    const Progress& progress;
    qint64 total;
    mutable qint64 count = 0;
};

// The table of expenses under the statement's text, painted row by row
// rather than laid out as one text table: Qt walks every cell of a text
// table for each page it paints, so 4,000 rows took 15 seconds. It looks
// as the members' table does: thin grey lines, a grey header row that
// repeats at the top of every page it runs on to.
class RowsTable {
public:
    RowsTable(const QList<RecordedExpense>& expenses, QPaintDevice& device, qreal width)
        : rows(expenses), paintDevice(&device), unit(device.logicalDpiY() / 96.0),
          padding(4 * unit), headerFont(fontOf(rowPoints, true)), rowFont(fontOf(rowPoints)),
          columns(rowColumns()) {
        qreal x = 0;
        left << x;
        for (const Column& column : columns) {
            x += width * column.percent / 100;
            left << x;
        }
        header = heightOf(rowTitles(), headerFont);
    }

    // Every row's height, told to progress as it goes; false when stopped.
    bool measure(const Steps& steps) {
        heights.reserve(rows.size());
        for (const RecordedExpense& row : rows) {
            heights << heightOf(cellsOf(row), rowFont);
            if (!steps.done(1))
                return false;
        }
        return true;
    }

    qreal topMargin() const { return 4 * unit; }
    qreal headerHeight() const { return header; }
    qreal rowHeight(qsizetype row) const { return heights[row]; }

    void drawHeader(QPainter& painter, qreal top) const {
        drawCells(painter, rowTitles(), headerFont, top, header, true);
    }
    void drawRow(QPainter& painter, qsizetype row, qreal top) const {
        drawCells(painter, cellsOf(rows[row]), rowFont, top, heights[row], false);
    }

private:
    // Lays a cell's text out in lines across its width, breaking at word
    // boundaries where it can and anywhere where it must; its height.
    qreal layOut(QTextLayout& layout, int column) const {
        QTextOption option(columns[column].alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        const qreal lineWidth = left[column + 1] - left[column] - 2 * padding;
        qreal height = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        return height;
    }

    // A stored line break breaks the line in the cell too.
    static QString asDrawn(QString text) {
        text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        text.replace(QLatin1Char('\r'), QChar::LineSeparator);
        return text;
    }

    qreal heightOf(const QStringList& cells, const QFont& font) const {
        qreal tallest = QFontMetricsF(font, paintDevice).height();
        for (int column = 0; column < cells.size(); ++column) {
            QTextLayout layout(asDrawn(cells[column]), font, paintDevice);
            tallest = std::max(tallest, layOut(layout, column));
        }
        return tallest + 2 * padding;
    }

    void drawCells(QPainter& painter, const QStringList& cells, const QFont& font, qreal top,
                   qreal height, bool headerRow) const {
        const QPen line(QColor(0x80, 0x80, 0x80), 0.75 * unit);
        for (int column = 0; column < cells.size(); ++column) {
            const QRectF cell(left[column], top, left[column + 1] - left[column], height);
            if (headerRow)
                painter.fillRect(cell, QColor(0xE8, 0xE8, 0xE8));
            QTextLayout layout(asDrawn(cells[column]), font, paintDevice);
            layOut(layout, column);
            painter.setPen(Qt::black);
            layout.draw(&painter, cell.topLeft() + QPointF(padding, padding));
            painter.setPen(line);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cell);
        }
    }

    const QList<RecordedExpense>& rows;
    QPaintDevice* paintDevice;
    qreal unit; // a pixel of the text document's layout, on this device
    qreal padding;
    QFont headerFont;
    QFont rowFont;
    QList<Column> columns;
    QList<qreal> left; // each column's left edge, and the table's right edge
    qreal header = 0;
    QList<qreal> heights;
};

QString pageFooter(int page, int pages) {
    return QCoreApplication::translate("StatementDocument", "第 %1 页，共 %2 页")
        .arg(page)
        .arg(pages);
}

// Where the rows' table falls: the page it starts on, how far down, and the
// first row of every page after that.
struct RowPages {
    int firstPage = 0;
    qreal top = 0;
    QList<qsizetype> pageStarts; // the first row of each page the table is on
};

RowPages placeRows(const RowsTable& table, qsizetype rows, int textPages, qreal textBottom,
                   qreal pageHeight) {
    RowPages placed;
    placed.firstPage = textPages - 1;
    placed.top = textBottom + table.topMargin();
    // The header row does not stand alone at the foot of a page.
    if (placed.top + table.headerHeight() + table.rowHeight(0) > pageHeight) {
        placed.firstPage = textPages;
        placed.top = 0;
    }
    qreal y = placed.top + table.headerHeight();
    placed.pageStarts << 0;
    for (qsizetype row = 0; row < rows; ++row) {
        if (y + table.rowHeight(row) > pageHeight && row != placed.pageStarts.last()) {
            placed.pageStarts << row;
            y = table.headerHeight();
        }
        y += table.rowHeight(row);
    }
    return placed;
}

// Paints the pages; false when progress asked it to stop.
bool printDocument(QTextDocument& document, const QList<RecordedExpense>& rows,
                   QPagedPaintDevice& device, const Progress& progress) {
    QPainter painter;
    if (!painter.begin(&device))
        throw QuillError(
            QCoreApplication::translate("StatementDocument", "无法输出结算单：打印设备没有准备好"));
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    // Point sizes and table lines are measured for this device's resolution.
    layout->setPaintDevice(&device);

    const QFont footerFont = fontOf(footerPoints);
    const qreal width = device.width();
    const qreal footerHeight = QFontMetricsF(footerFont, &device).height() * 2;
    const qreal pageHeight = device.height() - footerHeight;
    document.setPageSize(QSizeF(width, pageHeight));

    const int textPages = document.pageCount();
    const Steps steps(progress, rows.size());
    RowsTable table(rows, device, width);
    if (!table.measure(steps))
        return false;
    RowPages rowPages;
    int pages = textPages;
    if (!rows.isEmpty()) {
        const qreal textBottom = layout->documentSize().height() - (textPages - 1) * pageHeight;
        rowPages = placeRows(table, rows.size(), textPages, textBottom, pageHeight);
        pages = rowPages.firstPage + int(rowPages.pageStarts.size());
    }

    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device.newPage())
            throw QuillError(QCoreApplication::translate(
                "StatementDocument", "无法输出结算单：打印设备不能开始新的一页"));
        if (page < textPages) {
            painter.save();
            painter.setClipRect(QRectF(0, 0, width, pageHeight));
            painter.translate(0, -page * pageHeight);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(0, page * pageHeight, width, pageHeight);
            context.palette.setColor(QPalette::Text, Qt::black);
            layout->draw(&painter, context);
            painter.restore();
        }
        const qsizetype tablePage = page - rowPages.firstPage;
        if (!rows.isEmpty() && tablePage >= 0) {
            qreal y = tablePage == 0 ? rowPages.top : 0;
            table.drawHeader(painter, y);
            y += table.headerHeight();
            const qsizetype end = tablePage + 1 < rowPages.pageStarts.size()
                                      ? rowPages.pageStarts[tablePage + 1]
                                      : rows.size();
            for (qsizetype row = rowPages.pageStarts[tablePage]; row < end; ++row) {
                table.drawRow(painter, row, y);
                y += table.rowHeight(row);
                if (!steps.done(1))
                    return false;
            }
        }

        painter.setFont(footerFont);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, pageHeight, width, footerHeight),
                         Qt::AlignHCenter | Qt::AlignBottom, pageFooter(page + 1, pages));
    }
    if (!painter.end())
        throw QuillError(QCoreApplication::translate("StatementDocument",
                                                     "无法输出结算单：打印设备没有完成输出"));
    return true;
}

} // namespace

namespace {

// Everything above the rows' table.
std::unique_ptr<QTextDocument> textPart(const PrintedStatement& statement) {
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(fontOf(bodyPoints));
    // The device's page margins frame the page; the document adds none.
    document->setDocumentMargin(0);
    QTextOption option = document->defaultTextOption();
    // A long word or number in a narrow cell breaks rather than running out of it.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);

    const QTextCharFormat text = textFormat(bodyPoints);
    const QTextCharFormat section = textFormat(11, true);

    QTextCursor cursor(document.get());
    cursor.setBlockFormat(blockFormat(Qt::AlignHCenter));
    cursor.insertText(QCoreApplication::translate("StatementDocument", "结算单"),
                      textFormat(18, true));
    insertParagraph(cursor, statement.range, textFormat(11), Qt::AlignHCenter, 4);

    insertParagraph(cursor,
                    statement.headCount
                        ? QCoreApplication::translate("StatementDocument", "人数设置 %1 人")
                              .arg(*statement.headCount)
                        : QCoreApplication::translate("StatementDocument", "人数设置 未设置"),
                    text, Qt::AlignLeft, 14);
    if (!statement.headCountNote.isEmpty())
        insertParagraph(cursor, statement.headCountNote, text);
    insertParagraph(cursor,
                    QCoreApplication::translate("StatementDocument", "总金额 %1 元")
                        .arg(statement.total.text()),
                    text);

    insertParagraph(cursor, QCoreApplication::translate("StatementDocument", "分摊"), section,
                    Qt::AlignLeft, 14);
    insertMembers(cursor, statement);

    if (!statement.reimbursements.isEmpty()) {
        insertParagraph(cursor, QCoreApplication::translate("StatementDocument", "还款"), section,
                        Qt::AlignLeft, 14);
        for (qsizetype i = 0; i < statement.reimbursements.size(); ++i)
            insertParagraph(cursor, PlanText::reimbursementLine(statement.reimbursements[i]), text,
                            Qt::AlignLeft, i == 0 ? 4 : 2);
    }

    insertParagraph(cursor, QCoreApplication::translate("StatementDocument", "转账"), section,
                    Qt::AlignLeft, 14);
    if (statement.transfers.isEmpty())
        insertParagraph(cursor, QCoreApplication::translate("StatementDocument", "无需转账"), text,
                        Qt::AlignLeft, 4);
    for (qsizetype i = 0; i < statement.transfers.size(); ++i)
        insertParagraph(cursor, PlanText::transferLine(statement.transfers[i]), text, Qt::AlignLeft,
                        i == 0 ? 4 : 2);

    insertParagraph(cursor,
                    QCoreApplication::translate("StatementDocument", "记录（%1 笔）")
                        .arg(statement.rows.size()),
                    section, Qt::AlignLeft, 14);
    if (statement.rows.isEmpty())
        insertParagraph(cursor, QCoreApplication::translate("StatementDocument", "没有记录"), text);
    return document;
}

// The text part's text, then the rows' table a cell a line.
QString drawnText(const QTextDocument& document, const PrintedStatement& statement) {
    QStringList lines{document.toPlainText()};
    if (!statement.rows.isEmpty()) {
        lines << rowTitles();
        for (const RecordedExpense& row : statement.rows)
            lines << cellsOf(row);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString text(const PrintedStatement& statement) {
    return drawnText(*textPart(statement), statement);
}

bool print(const PrintedStatement& statement, QPagedPaintDevice& device, const Progress& progress) {
    const std::unique_ptr<QTextDocument> document = textPart(statement);
    return printDocument(*document, statement.rows, device, progress);
}

std::optional<QByteArray> pdf(const PrintedStatement& statement, const Progress& progress) {
    const std::unique_ptr<QTextDocument> document = textPart(statement);
    const QString drawn = drawnText(*document, statement) + pageFooter(0, 0);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
        writer.setTitle(
            QCoreApplication::translate("StatementDocument", "结算单 %1").arg(statement.range));
        writer.setCreator(QStringLiteral("Quillmere"));
        if (!printDocument(*document, statement.rows, writer, progress))
            return std::nullopt;
    }
    return PdfTextMap::nameGlyphsAsDrawn(buffer.data(), drawn,
                                         {fontOf(bodyPoints), fontOf(bodyPoints, true)});
}

bool writePdf(const PrintedStatement& statement, const QString& path, const Progress& progress) {
    if (path.isEmpty())
        throw QuillError(
            QCoreApplication::translate("StatementDocument", "无法保存结算单：没有给出文件名"));
    const std::optional<QByteArray> content = pdf(statement, progress);
    if (!content)
        return false;
    AtomicFile::write(path, *content);
    return true;
}

} // namespace StatementDocument
