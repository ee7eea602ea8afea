#include "statement/StatementDocument.h"

#include "settlement/PlanText.h"
#include "statement/PdfTextMap.h"
#include "store/AtomicFile.h"
#include "store/QuillError.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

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
        insertParagraph(cursor, QStringLiteral("没有参与者"), text);
        return;
    }
    const Qt::Alignment right = Qt::AlignRight;
    QTextTable* table = insertTable(cursor,
                                    {{QStringLiteral("姓名"), 34, Qt::AlignLeft},
                                     {QStringLiteral("已付"), 22, right},
                                     {QStringLiteral("应摊"), 22, right},
                                     {QStringLiteral("差额"), 22, right}},
                                    statement.members.size(), bodyPoints);
    for (int i = 0; i < statement.members.size(); ++i) {
        const SettlementPlan::Member& member = statement.members[i];
        fillCell(table, i + 1, 0, Qt::AlignLeft, member.name, text);
        fillCell(table, i + 1, 1, right, member.paid.text(), text);
        fillCell(table, i + 1, 2, right, member.share.text(), text);
        fillCell(table, i + 1, 3, right, PlanText::balanceText(member.balance), text);
    }
}

void insertRows(QTextCursor& cursor, const PrintedStatement& statement) {
    const QTextCharFormat text = textFormat(rowPoints);
    if (statement.rows.isEmpty()) {
        insertParagraph(cursor, QStringLiteral("没有记录"), textFormat(bodyPoints));
        return;
    }
    const Qt::Alignment centre = Qt::AlignHCenter;
    const QList<Column> columns{{QStringLiteral("序号"), 8, centre},
                                {QStringLiteral("姓名"), 11, centre},
                                {QStringLiteral("日期"), 20, centre},
                                {QStringLiteral("金额"), 11, Qt::AlignRight},
                                {QStringLiteral("购买物品"), 18, Qt::AlignLeft},
                                {QStringLiteral("备注信息"), 32, Qt::AlignLeft}};
    QTextTable* table = insertTable(cursor, columns, statement.rows.size(), rowPoints);
    for (int i = 0; i < statement.rows.size(); ++i) {
        const RecordedExpense& row = statement.rows[i];
        const QStringList cells{QString::number(row.id), row.expense.name, row.expense.dateTime,
                                row.expense.amount,      row.expense.item, row.expense.remark};
        for (int column = 0; column < cells.size(); ++column)
            fillCell(table, i + 1, column, columns[column].alignment, cells[column], text);
    }
}

QString pageFooter(int page, int pages) {
    return QStringLiteral("第 %1 页，共 %2 页").arg(page).arg(pages);
}

void printDocument(QTextDocument& document, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device))
        throw QuillError(QStringLiteral("无法输出结算单：打印设备没有准备好"));
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    // Point sizes and table lines are measured for this device's resolution.
    layout->setPaintDevice(&device);

    const QFont footerFont = fontOf(footerPoints);
    const qreal width = device.width();
    const qreal footerHeight = QFontMetricsF(footerFont, &device).height() * 2;
    const qreal pageHeight = device.height() - footerHeight;
    document.setPageSize(QSizeF(width, pageHeight));

    const int pages = document.pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device.newPage())
            throw QuillError(QStringLiteral("无法输出结算单：打印设备不能开始新的一页"));
        painter.save();
        painter.setClipRect(QRectF(0, 0, width, pageHeight));
        painter.translate(0, -page * pageHeight);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, page * pageHeight, width, pageHeight);
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&painter, context);
        painter.restore();

        painter.setFont(footerFont);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, pageHeight, width, footerHeight),
                         Qt::AlignHCenter | Qt::AlignBottom, pageFooter(page + 1, pages));
    }
    if (!painter.end())
        throw QuillError(QStringLiteral("无法输出结算单：打印设备没有完成输出"));
}

} // namespace

std::unique_ptr<QTextDocument> build(const PrintedStatement& statement) {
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
    cursor.insertText(QStringLiteral("结算单"), textFormat(18, true));
    insertParagraph(cursor, statement.range, textFormat(11), Qt::AlignHCenter, 4);

    insertParagraph(cursor,
                    statement.headCount ? QStringLiteral("人数设置 %1 人").arg(*statement.headCount)
                                        : QStringLiteral("人数设置 未设置"),
                    text, Qt::AlignLeft, 14);
    if (!statement.headCountNote.isEmpty())
        insertParagraph(cursor, statement.headCountNote, text);
    insertParagraph(cursor, QStringLiteral("总金额 %1 元").arg(statement.total.text()), text);

    insertParagraph(cursor, QStringLiteral("分摊"), section, Qt::AlignLeft, 14);
    insertMembers(cursor, statement);

    insertParagraph(cursor, QStringLiteral("转账"), section, Qt::AlignLeft, 14);
    if (statement.transfers.isEmpty())
        insertParagraph(cursor, QStringLiteral("无需转账"), text, Qt::AlignLeft, 4);
    for (qsizetype i = 0; i < statement.transfers.size(); ++i)
        insertParagraph(cursor, PlanText::transferLine(statement.transfers[i]), text, Qt::AlignLeft,
                        i == 0 ? 4 : 2);

    insertParagraph(cursor, QStringLiteral("记录（%1 笔）").arg(statement.rows.size()), section,
                    Qt::AlignLeft, 14);
    insertRows(cursor, statement);
    return document;
}

void print(const PrintedStatement& statement, QPagedPaintDevice& device) {
    const std::unique_ptr<QTextDocument> document = build(statement);
    printDocument(*document, device);
}

QByteArray pdf(const PrintedStatement& statement) {
    const std::unique_ptr<QTextDocument> document = build(statement);
    const QString drawn = document->toPlainText() + pageFooter(0, 0);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("结算单 ") + statement.range);
        writer.setCreator(QStringLiteral("Quillmere"));
        printDocument(*document, writer);
    }
    return PdfTextMap::nameGlyphsAsDrawn(buffer.data(), drawn,
                                         {fontOf(bodyPoints), fontOf(bodyPoints, true)});
}

void writePdf(const PrintedStatement& statement, const QString& path) {
    if (path.isEmpty())
        throw QuillError(QStringLiteral("无法保存结算单：没有给出文件名"));
    AtomicFile::write(path, pdf(statement));
}

} // namespace StatementDocument
