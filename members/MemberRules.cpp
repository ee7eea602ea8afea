#include "members/MemberRules.h"

namespace MemberRules {

std::optional<QString> nameProblem(const QString& name) {
    // A blank name could not be told apart in the name boxes.
    if (name.trimmed().isEmpty())
        return QStringLiteral("请输入成员姓名！");
    return std::nullopt;
}

} // namespace MemberRules
