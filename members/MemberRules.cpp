#include "members/MemberRules.h"

#include "core/TextRules.h"

#include <QCoreApplication>

namespace MemberRules {

std::optional<QString> nameProblem(const QString& name) {
    // A blank name could not be told apart in the name boxes.
    if (name.trimmed().isEmpty())
        return QCoreApplication::translate("MemberRules", "请输入成员姓名！");
    // The panel's box holds no more; a name from elsewhere is held to the same.
    if (TextRules::characterCount(name) > TextRules::columnCharacters)
        return QCoreApplication::translate("MemberRules", "姓名超过 %1 个字符")
            .arg(TextRules::columnCharacters);
    return std::nullopt;
}

} // namespace MemberRules
