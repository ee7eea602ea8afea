/*
 * Sums the history changes that other programs made, per author and per action, into the notice
 * text. add() ignores actions missing from `wordings`. It keeps authors in the order first seen,
 * and keeps each author's actions sorted by their position in `wordings`, adding record counts
 * when an action repeats. text() writes each author's counts with plural-aware translations and
 * joins the authors. memberChange stays set once any member was added or removed.
 */
#include "history/LedgerChanges.h"

#include <QCoreApplication>
#include <array>

namespace {

// `n` chooses the plural form for %n. The default of -1 is for texts without a count.
QString tr(const char* text, qlonglong n = -1) {
    return QCoreApplication::translate("LedgerChanges", text, nullptr, int(n));
}

struct Wording {
    const char* action;
    const char* words; // %n: how many
};

// The order the notice names them in.
constexpr std::array wordings{
    Wording{"add", QT_TRANSLATE_NOOP("LedgerChanges", "新增 %n 条")},
    Wording{"change", QT_TRANSLATE_NOOP("LedgerChanges", "修改 %n 条")},
    Wording{"delete", QT_TRANSLATE_NOOP("LedgerChanges", "删除 %n 条")},
    Wording{"import", QT_TRANSLATE_NOOP("LedgerChanges", "导入 %n 条")},
    Wording{"restore", QT_TRANSLATE_NOOP("LedgerChanges", "恢复 %n 条")},
    Wording{"audit", QT_TRANSLATE_NOOP("LedgerChanges", "审核 %n 次")},
    Wording{"undo-audit", QT_TRANSLATE_NOOP("LedgerChanges", "撤销审核 %n 次")},
    Wording{"member-add", QT_TRANSLATE_NOOP("LedgerChanges", "增加成员 %n 名")},
    Wording{"member-remove", QT_TRANSLATE_NOOP("LedgerChanges", "删除成员 %n 名")},
};

// Gives the position in `wordings`, or -1 for an action without wording, such as pay, unpay or
// code.
int rankOf(const QString& action) {
    for (std::size_t i = 0; i < wordings.size(); ++i) {
        if (action == QLatin1String(wordings[i].action))
            return int(i);
    }
    return -1;
}

bool changesMembers(const QString& action) {
    return action == QLatin1String("member-add") || action == QLatin1String("member-remove");
}

} // namespace

// Example: for one author, change(2) gives [change 2]; then add(1) is inserted before change,
// giving [add 1, change 2]; then change(1) merges, giving [add 1, change 3].
bool LedgerChanges::add(const SeenChange& change) {
    const int rank = rankOf(change.action);
    if (rank < 0)
        return false;
    memberChange = memberChange || changesMembers(change.action);
    auto author = std::find_if(authors.begin(), authors.end(),
                               [&](const Counts& counts) { return counts.by == change.by; });
    if (author == authors.end())
        author = authors.insert(authors.end(), Counts{change.by, {}});
    auto& actions = author->actions;
    // Finds the first action ranked at or after the new one. An equal action is merged into;
    // otherwise the new one is inserted there, which keeps the rank order.
    auto at = std::find_if(actions.begin(), actions.end(), [&](const auto& counted) {
        return rankOf(counted.first) >= rank;
    });
    if (at != actions.end() && at->first == change.action)
        at->second += change.records;
    else
        actions.insert(at, {change.action, change.records});
    return true;
}

QString LedgerChanges::text() const {
    QStringList byAuthor;
    for (const Counts& counts : authors) {
        QStringList words;
        for (const auto& [action, count] : counts.actions)
            words << tr(wordings[std::size_t(rankOf(action))].words, count);
        // Entries without an author come from programs that keep no history.
        const QString who = counts.by.isEmpty() ? tr("其他程序") : counts.by;
        byAuthor << QStringLiteral("%1 %2").arg(who, words.join(tr("、")));
    }
    return tr("%1 — 点击刷新").arg(byAuthor.join(tr("；")));
}
