/*
 * Holds the colours and settings of each look in a table keyed by role name, with one value per
 * look, and fills style sheet templates from it. A SkinPalette is bound to one look index. value
 * finds a role by linear search and returns that look's entry. roles lists the table's names in
 * order, and fill swaps each @role@ marker in a template for its value. pictureRole turns a
 * picture file's name into the name of its icon role.
 */
#include "presentation/SkinPalette.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <array>

namespace {

// Each row's array has exactly this many slots, one per look.
constexpr int looks = 5;

// One row of the table: a role name and its value for each look, indexed by look number.
struct Role {
    const char* name;
    std::array<const char*, looks> values; // entries 0 to 4
};

// Every text and picture reaches a contrast of 4.5:1 against the background
// it is drawn on (the look's test checks each pair). Entry 3 is the look the
// window starts with.
// clang-format off
const Role table[] = {
    {"title", {"classic silver", "ocean blue", "graphite night", "jade garden", "rose sand"}},
    // The window and its panels
    {"window", {"#D4D0C8", "#DCEBF7", "#1F2124", "#EEF3EC", "#F7EDE8"}},
    {"panel", {"#D4D0C8", "#D6E7F6", "#2C2F33", "#E1ECDD", "#F0DFD8"}},
    {"memberPanel", {"#E8E6E1", "#EEF6FD", "#383C42", "#F6FAF4", "#FCF5F2"}},
    {"panelBorder", {"#A9A59D", "#5B8DB8", "#4E545B", "#6E9A78", "#B07A6A"}},
    {"borderStyle", {"outset", "solid", "solid", "solid", "solid"}},
    {"panelRadius", {"0", "4", "3", "5", "6"}},
    {"gateBorder", {"#006060", "#0B4F6C", "#E0A040", "#1F5F45", "#5E2A36"}},
    // Text on the window and its panels (the gate panel stays teal, #008080)
    {"text", {"#000000", "#0B2545", "#E8E8E8", "#1D3B28", "#4A2A22"}},
    {"newMemberText", {"#B00000", "#C00000", "#FF8A80", "#B00000", "#B00000"}},
    {"gateText", {"#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"}},
    // Buttons
    {"buttonText", {"#000000", "#0B2545", "#F2F2F2", "#1D3B28", "#4A2A22"}},
    {"buttonTop", {"#F4F3EF", "#FFFFFF", "#454A51", "#FFFFFF", "#FFF8F5"}},
    {"buttonBottom", {"#D4D0C8", "#BBD7EF", "#33373C", "#CFE3D2", "#EFD2C7"}},
    {"buttonBorder", {"#808080", "#4A7DAE", "#61676F", "#5C8A67", "#A86E5E"}},
    {"buttonRadius", {"0", "4", "3", "5", "8"}},
    {"hoverTop", {"#FFFFFF", "#FFFFFF", "#4A4F56", "#FFFFFF", "#FFFFFF"}},
    {"hoverBottom", {"#E0DDD6", "#D3E6F7", "#393D42", "#E0EEE2", "#F6E1D9"}},
    {"pressed", {"#C8C4BC", "#A9CAEA", "#25282C", "#BFDCC5", "#EAC6BA"}},
    {"pressedText", {"#000000", "#0B2545", "#FFFFFF", "#1D3B28", "#4A2A22"}},
    {"disabledText", {"#57544F", "#45576A", "#B4B9C0", "#4A6052", "#74554C"}},
    {"accent", {"#0A246A", "#1E6BB8", "#E0A040", "#2F8F5F", "#B0506A"}},
    // Entries, drop-down lists and date pickers
    {"entryText", {"#000000", "#0B2545", "#F2F2F2", "#1D3B28", "#4A2A22"}},
    {"entryBase", {"#FFFFFF", "#FFFFFF", "#17191C", "#FFFFFF", "#FFFBF9"}},
    {"entryBorder", {"#808080", "#7FA7CC", "#61676F", "#86AE8F", "#C69A8C"}},
    {"entryRadius", {"0", "3", "2", "3", "4"}},
    {"disabledEntryText", {"#3C3A36", "#34475C", "#B8BCC2", "#3E5446", "#5E4038"}},
    {"disabledEntryBase", {"#E4E1DB", "#E3EDF6", "#2A2D31", "#E6EEE4", "#F3E6E1"}},
    {"dropDown", {"#D4D0C8", "#D3E6F7", "#33373C", "#E0EEE2", "#F6E1D9"}},
    // Selected text, cells and menu entries
    {"selection", {"#0A246A", "#1E6BB8", "#A35A12", "#267A50", "#B0506A"}},
    {"selectionText", {"#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"}},
    // Grids and their titles
    {"gridText", {"#000000", "#0B2545", "#E6E6E6", "#1D3B28", "#4A2A22"}},
    {"gridBase", {"#FFFFFF", "#FFFFFF", "#202225", "#FFFFFF", "#FFFBF9"}},
    {"gridAlternate", {"#FFFFFF", "#F2F8FD", "#26292C", "#F4F9F2", "#FBF1ED"}},
    {"gridLine", {"#A0A0A0", "#B7CDE3", "#3A3D41", "#C5D8C8", "#E3C9C0"}},
    {"headerText", {"#000000", "#FFFFFF", "#F5C878", "#FFFFFF", "#FFFFFF"}},
    {"headerTop", {"#E6E3DC", "#3F72A8", "#3C4046", "#3F8063", "#A35E6E"}},
    {"headerBottom", {"#D4D0C8", "#2A5785", "#2E3135", "#2F6B4F", "#8C4A5A"}},
    {"headerBorder", {"#808080", "#1D4670", "#4E545B", "#245440", "#6E3543"}},
    // Scroll bars
    {"scrollTrack", {"#E6E3DC", "#E6F0F9", "#25282B", "#E8F0E6", "#F6E8E3"}},
    {"scrollHandle", {"#C4C0B8", "#9DC1E3", "#4E545B", "#A9CDB1", "#E2B4A6"}},
    {"scrollHandleBorder", {"#808080", "#5B8DB8", "#61676F", "#6E9A78", "#B07A6A"}},
    // The pop-up menu
    {"menuText", {"#000000", "#0B2545", "#EEEEEE", "#1D3B28", "#4A2A22"}},
    {"menuBase", {"#FFFFFF", "#F4F9FE", "#2C2F33", "#F7FBF6", "#FFF8F5"}},
    // Pictures: the arrow and check images of one tone, and the button pictures drawn in one colour each
    {"tone", {"dark", "blue", "light", "green", "rose"}},
    {"iconAdd", {"#1B5E20", "#1B5E20", "#A5D6A7", "#1B5E20", "#1B5E20"}},
    {"iconEdit", {"#0D47A1", "#0D47A1", "#9FD0FA", "#0D47A1", "#0D47A1"}},
    {"iconDelete", {"#A31515", "#A31515", "#F8BCBC", "#A31515", "#A31515"}},
    {"iconSearch", {"#263238", "#263238", "#D5DDE1", "#263238", "#263238"}},
    {"iconQuery", {"#4A148C", "#4A148C", "#E4C0EA", "#4A148C", "#4A148C"}},
};
// clang-format on

const Role* find(const QString& role) {
    // Linear search in table order: the first row with a matching name wins, and a name not in the
    // table gives null.
    for (const Role& entry : table) {
        if (role == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

} // namespace

// Static, so it is the same for every palette.
int SkinPalette::count() {
    return looks;
}

// An index outside 0 to 4 is kept as -1, so value returns empty for every role instead of indexing
// the array.
SkinPalette::SkinPalette(int index) : look(index >= 0 && index < looks ? index : -1) {}

QString SkinPalette::value(const QString& role) const {
    const Role* entry = find(role);
    // An unknown role and an out-of-range look both give an empty string, which fill treats as
    // having no value.
    if (!entry || look < 0)
        return {};
    return QString::fromLatin1(entry->values[std::size_t(look)]);
}

QStringList SkinPalette::roles() {
    QStringList names;
    // Names come in table order, from title to iconQuery.
    for (const Role& entry : table)
        names << QString::fromLatin1(entry.name);
    return names;
}

QString SkinPalette::fill(const QString& styleSheetTemplate) const {
    // A marker is one or more ASCII letters between two @ signs, for example @panelBorder@.
    static const QRegularExpression placeholder(QStringLiteral("@([A-Za-z]+)@"));
    QString sheet;
    qsizetype done = 0;
    // Copies the text between markers unchanged and puts each marker's value in its place. For
    // look 0, "border: 1px solid @panelBorder@" becomes "border: 1px solid #A9A59D". A marker
    // naming no role stays in the sheet as written, @ signs included.
    for (const QRegularExpressionMatch& m : placeholder.globalMatch(styleSheetTemplate)) {
        sheet += QStringView(styleSheetTemplate).mid(done, m.capturedStart() - done);
        const QString filled = value(m.captured(1));
        sheet += filled.isEmpty() ? m.captured() : filled;
        done = m.capturedEnd();
    }
    // Appends the text after the last marker, or the whole template when it holds no marker.
    sheet += QStringView(styleSheetTemplate).mid(done);
    return sheet;
}

QString SkinPalette::pictureRole(const QString& picturePath) {
    // baseName drops the folder and everything from the first dot. For example, a path ending in
    // add.png gives add, and then icon plus Add gives the iconAdd role.
    const QString name = QFileInfo(picturePath).baseName();
    if (name.isEmpty())
        return {};
    // Only the first character is upper-cased, so the rest of the file name must already match the
    // role's spelling.
    return QStringLiteral("icon") + name.front().toUpper() + name.mid(1);
}
