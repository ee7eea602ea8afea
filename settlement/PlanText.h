#pragma once

#include "settlement/SettlementPlan.h"

#include <QString>
#include <QStringList>

// The forms in which a settlement plan leaves the program: lines for the
// window, plain text for the clipboard, and JSON for scripts.
namespace PlanText {

// A name as people read it in the plan, the statement and the charts: one
// left empty or typed as blanks only is "（未填姓名）", any other is shown as
// stored. The stored text, the JSON and the ledger's own panels keep the
// name as it is.
QString shownName(const QString& name);
// "张三 → 王五 27.17 元", the names as shownName gives them.
QString transferLine(const SettlementPlan::Transfer& transfer);
// The headings of the plan's table of members, in its order: 姓名, 已付,
// 应摊, 差额; with reimbursements, 还出 and 收回 before 差额. The window, the
// clipboard text and the statement use them.
QStringList headings(bool withReimbursements = false);
// A member's cells under those headings, the balance as balanceText gives it.
QStringList memberCells(const SettlementPlan::Member& member, bool withReimbursements);
// "2026-12-01 张三 → 王五 27.17 元", and the remark when there is one.
QString reimbursementLine(const Reimbursement& reimbursement);
// A balance as the table shows it: "应收 33.33", "应付 27.17", or "0.00".
QString balanceText(Money balance);
// The whole plan as tab-separated plain text, one line each, "\n" between
// lines: title, the range (when given), total, participants, head count, the
// head-count note (when there is one), the table of members, the
// reimbursements (when there are any) and the transfers; the names as
// shownName gives them.
QString clipboardText(const SettlementPlan& plan, const QString& range = {});
// {"people": N, "headCount": N or null, "total": "200.00", "members": [{"name":
// ..., "paid": ..., "share": ..., "balance": ...}], "transfers": [{"from": ...,
// "to": ..., "amount": ...}], "reimbursements": [{"from": ..., "to": ...,
// "amount": ..., "date": ...}]}, keys in that order, members in participant
// order, names as stored (an empty one as ""): scripts match them against the
// rows, and the audit keeps this text as the period's plan. headCount is null
// when the plan has none. UTF-8, no line end.
QByteArray json(const SettlementPlan& plan);
// A JSON string literal: quotes, backslash and every character below U+0020
// escaped, U+2028, U+2029 and unpaired surrogates as \uXXXX, everything else
// as it is in UTF-8.
QByteArray jsonString(const QString& text);

} // namespace PlanText
