#pragma once

#include <QString>
#include <optional>

// What the member table accepts as a flatmate's name.
namespace MemberRules {

// The box for a name the member panel refuses (empty, or blanks only), or
// nothing. Every other text is stored exactly as typed.
std::optional<QString> nameProblem(const QString& name);

} // namespace MemberRules
