/*
 * Turns a settlement plan into text: table headings and cells, transfer and reimbursement lines,
 * the clipboard block and a hand-built JSON object. headings and memberCells take the same
 * withReimbursements flag, and clipboardText derives that flag from whether the plan has
 * reimbursements, so cells line up with their headings. jsonString escapes every string the JSON
 * writes, and amounts go out as quoted Money text rather than as numbers.
 */
#include "settlement/PlanText.h"

#include <QCoreApplication>

namespace PlanText {

QString shownName(const QString& name) {
    // "王五 →  12.00 元" reads as a transfer to nobody.
    if (name.trimmed().isEmpty())
        return QCoreApplication::translate("PlanText", "（未填姓名）");
    return name;
}

// Four headings without reimbursements and six with them; the balance heading always ends the
// list.
QStringList headings(bool withReimbursements) {
    QStringList list{QCoreApplication::translate("PlanText", "姓名"),
                     QCoreApplication::translate("PlanText", "已付"),
                     QCoreApplication::translate("PlanText", "应摊")};
    if (withReimbursements) {
        list << QCoreApplication::translate("PlanText", "还出")
             << QCoreApplication::translate("PlanText", "收回");
    }
    list << QCoreApplication::translate("PlanText", "差额");
    return list;
}

// Cells come in the same order as headings for the same flag, so a row has exactly as many cells
// as the table has columns.
QStringList memberCells(const SettlementPlan::Member& member, bool withReimbursements) {
    QStringList cells{shownName(member.name), member.paid.text(), member.share.text()};
    if (withReimbursements)
        cells << member.sent.text() << member.received.text();
    cells << balanceText(member.balance);
    return cells;
}

// The reimbursement's amount is stored text and goes in as it stands; a non-empty remark follows
// after two spaces.
QString reimbursementLine(const Reimbursement& reimbursement) {
    QString line = QCoreApplication::translate("PlanText", "%1 %2 → %3 %4 元")
                       .arg(reimbursement.date, shownName(reimbursement.from),
                            shownName(reimbursement.to), reimbursement.amount);
    if (!reimbursement.info.isEmpty())
        line += QStringLiteral("  ") + reimbursement.info;
    return line;
}

QString transferLine(const SettlementPlan::Transfer& transfer) {
    return QCoreApplication::translate("PlanText", "%1 → %2 %3 元")
        .arg(shownName(transfer.from), shownName(transfer.to), transfer.amount.text());
}

// A positive balance is owed to the member and a negative one is owed by them and shown negated,
// so neither label carries a minus sign; zero is Money's plain text.
QString balanceText(Money balance) {
    if (balance > Money())
        return QCoreApplication::translate("PlanText", "应收 %1").arg(balance.text());
    if (balance < Money())
        return QCoreApplication::translate("PlanText", "应付 %1").arg((-balance).text());
    return balance.text();
}

QString clipboardText(const SettlementPlan& plan, const QString& range) {
    QStringList lines;
    lines << QCoreApplication::translate("PlanText", "结算方案");
    if (!range.isEmpty())
        lines << QCoreApplication::translate("PlanText", "日期：%1").arg(range);
    lines << QCoreApplication::translate("PlanText", "总金额：%1 元").arg(plan.total().text());
    lines << QCoreApplication::translate("PlanText", "参与人数：%1 人").arg(plan.people());
    lines
        << (plan.headCount()
                ? QCoreApplication::translate("PlanText", "人数设置：%1 人").arg(*plan.headCount())
                : QCoreApplication::translate("PlanText", "人数设置：未设置"));
    if (const QString note = plan.headCountNote(); !note.isEmpty())
        lines << note;
    lines << QString();
    const bool reimbursed = !plan.reimbursements().isEmpty();
    lines << headings(reimbursed).join(QLatin1Char('\t'));
    for (const SettlementPlan::Member& member : plan.members())
        lines << memberCells(member, reimbursed).join(QLatin1Char('\t'));
    if (reimbursed) {
        lines << QString();
        lines << QCoreApplication::translate("PlanText", "还款：");
        for (const Reimbursement& reimbursement : plan.reimbursements())
            lines << reimbursementLine(reimbursement);
    }
    lines << QString();
    if (plan.transfers().isEmpty()) {
        lines << QCoreApplication::translate("PlanText", "转账：无");
    } else {
        lines << QCoreApplication::translate("PlanText", "转账：");
        for (const SettlementPlan::Transfer& transfer : plan.transfers())
            lines << transferLine(transfer);
    }
    // The empty entries become the blank lines between sections, and the final newline after the
    // join ends the text with a line end.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QByteArray jsonString(const QString& text) {
    QByteArray out("\"");
    const auto escaped = [&out](char16_t unit) {
        static const char hex[] = "0123456789abcdef";
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += hex[(unit >> shift) & 0xf];
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        switch (unit) {
        case u'"':
            out += "\\\"";
            continue;
        case u'\\':
            out += "\\\\";
            continue;
        case u'\b':
            out += "\\b";
            continue;
        case u'\f':
            out += "\\f";
            continue;
        case u'\n':
            out += "\\n";
            continue;
        case u'\r':
            out += "\\r";
            continue;
        case u'\t':
            out += "\\t";
            continue;
        case u'\u2028':
        case u'\u2029':
            escaped(unit);
            continue;
        default:
            break;
        }
        if (unit < 0x20) {
            escaped(unit);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
                   text[i + 1].isLowSurrogate()) {
            out += QStringView(text).mid(i, 2).toUtf8();
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            escaped(unit);
        } else {
            out += QStringView(text).mid(i, 1).toUtf8();
        }
    }
    out += '"';
    return out;
}

namespace {

QByteArray amount(Money money) {
    return jsonString(money.text());
}

} // namespace

// Keys are written in a fixed order with ", " between items. first is reset before each array so
// no array starts with a separator, and an empty array comes out as [].
QByteArray json(const SettlementPlan& plan) {
    QByteArray out("{\"people\": ");
    out += QByteArray::number(plan.people());
    out += ", \"headCount\": ";
    out += plan.headCount() ? QByteArray::number(*plan.headCount()) : QByteArray("null");
    out += ", \"total\": " + amount(plan.total());
    out += ", \"members\": [";
    bool first = true;
    for (const SettlementPlan::Member& member : plan.members()) {
        if (!first)
            out += ", ";
        first = false;
        out += "{\"name\": " + jsonString(member.name);
        out += ", \"paid\": " + amount(member.paid);
        out += ", \"share\": " + amount(member.share);
        out += ", \"balance\": " + amount(member.balance) + '}';
    }
    out += "], \"transfers\": [";
    first = true;
    for (const SettlementPlan::Transfer& transfer : plan.transfers()) {
        if (!first)
            out += ", ";
        first = false;
        out += "{\"from\": " + jsonString(transfer.from);
        out += ", \"to\": " + jsonString(transfer.to);
        out += ", \"amount\": " + amount(transfer.amount) + '}';
    }
    out += "], \"reimbursements\": [";
    first = true;
    for (const Reimbursement& reimbursement : plan.reimbursements()) {
        if (!first)
            out += ", ";
        first = false;
        out += "{\"from\": " + jsonString(reimbursement.from);
        out += ", \"to\": " + jsonString(reimbursement.to);
        // The stored amount text is parsed into Money and written back in Money's own text form,
        // like every other amount here.
        out += ", \"amount\": " + amount(Money::parse(reimbursement.amount));
        out += ", \"date\": " + jsonString(reimbursement.date) + '}';
    }
    out += "]}";
    return out;
}

} // namespace PlanText
