/*
 * Builds the member panel at fixed positions and keeps it hidden until openPanel shows it. It
 * handles adding and removing members and changing the password. Each button reaches its handler
 * through the gate, so none of them acts while the window is locked. Adding and removing go to the
 * service and then emit membersChanged. The password path checks the typed code in several steps
 * before the service stores it.
 */
#include "members/MemberPanel.h"

#include "app/CharacterLimit.h"
#include "app/DBGrid.h"
#include "app/Dialogs.h"
#include "app/Widgets.h"
#include "members/MemberRules.h"
#include "members/PasswordRules.h"
#include "store/DatasetModel.h"
#include "service/LedgerService.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

MemberPanel::MemberPanel(LedgerService& ledgerService, const EventBoundary::GatedGuard& gate,
                         QWidget* parent)
    : QFrame(parent), service(ledgerService) {
    // Panel4 sits at a fixed rectangle of the main window, and its background takes the palette's
    // Light colour.
    setUpPanel(this, "Panel4", QRect(761, 104, 187, 241));
    QPalette light = palette();
    light.setColor(QPalette::Window, light.color(QPalette::Light));
    setPalette(light);
    // Stays hidden until openPanel is called; the leave button hides it again.
    hide();
    // Red text, in the shade of red each look can be read in.
    newMemberLabel =
        place<QLabel>(this, "Label15", QRect(48, 13, 81, 13), tr("增加新成员"));
    nameLabel = place<QLabel>(this, "Label16", QRect(8, 43, 41, 13), tr("姓名"));
    nameBox = place<QLineEdit>(this, "Edit1", QRect(40, 40, 73, 21));
    CharacterLimit::applyTo(nameBox);
    addButton = place<QPushButton>(this, "Button8", QRect(120, 39, 49, 25), tr("确定"));
    memberGrid = new DBGrid(
        service.memberModel(),
        {{QStringLiteral("xingming"), tr("成员列表"), 64, Qt::AlignLeft, true}}, this);
    memberGrid->setObjectName(QStringLiteral("DBGrid1"));
    memberGrid->datasetModel()->setObjectName(QStringLiteral("DataSource4"));
    memberGrid->setGeometry(24, 72, 89, 96);
    memberGrid->setFrameShape(QFrame::NoFrame);
    // The title keeps its fuchsia whatever skin draws the rest of the window.
    memberGrid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #FF00FF; color: #000000;"
                       " border: 1px solid #800080; padding: 0 2px; }"));
    removeButton =
        place<QPushButton>(this, "Button9", QRect(120, 104, 49, 25), tr("删除"));
    leaveButton =
        place<QPushButton>(this, "Button10", QRect(120, 144, 49, 25), tr("离开"));
    codeBox = place<QLineEdit>(this, "Edit2", QRect(16, 196, 73, 21));
    // No limit of its own: it takes every code the gate's box takes.
    codeBox->setEchoMode(QLineEdit::Password);
    codeBox->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    changeCodeButton =
        place<QPushButton>(this, "Button21", QRect(102, 192, 75, 25), tr("修改密码"));
    nameBox->setAccessibleName(tr("新成员姓名"));
    memberGrid->setAccessibleName(tr("成员列表"));
    codeBox->setAccessibleName(tr("新密码"));

    // Leaving only hides the panel; nothing typed in its boxes is cleared.
    connect(leaveButton, &QPushButton::clicked, this, gate([this] { hide(); }));
    connect(addButton, &QPushButton::clicked, this, gate(this, &MemberPanel::addMember));
    connect(removeButton, &QPushButton::clicked, this, gate(this, &MemberPanel::removeMember));
    connect(changeCodeButton, &QPushButton::clicked, this, gate(this, &MemberPanel::changeCode));
    EventBoundary::onKeyPress(codeBox, [this](QChar& key) { codeKeyPress(key); });
}

void MemberPanel::openPanel() {
    show();
    focusFirstControl(this);
}

void MemberPanel::addMember() {
    const QString name = nameBox->text();
    // A refused name stays in the box so it can be corrected.
    if (const auto problem = MemberRules::nameProblem(name)) {
        Dialogs::info(*problem);
        return;
    }
    // The name is stored as typed, blanks included, since nameProblem trims only to test; the box
    // is cleared only after the service takes the name.
    service.addMember(name);
    nameBox->clear();
    announceNewMembers();
}

void MemberPanel::removeMember() {
    // The grid's current row goes to the service as the position of the member to remove, and the
    // other name boxes are told afterwards.
    service.removeMemberAt(memberGrid->currentRow());
    announceNewMembers();
}

void MemberPanel::announceNewMembers() {
    emit membersChanged();
}

void MemberPanel::changeCode() {
    const QString code = codeBox->text();
    // The checks run in order: empty, then digits only, then the table's format. Only the first
    // one that fails shows a message, and nothing is stored.
    if (code.isEmpty()) {
        Dialogs::info(tr("请输入密码！"));
        return;
    }
    // Typing is filtered, but a pasted text is not.
    if (!PasswordRules::isValidCode(code)) {
        Dialogs::info(tr("只能使用数字做为密码！请重新输入！"));
        return;
    }
    // The password query, not the ledger's: the grid keeps showing its rows.
    if (!service.codeColumnHoldsHash()) {
        Dialogs::info(tr("账本的密码表还是旧格式，存不下新密码。请先运行 "
                         "quillmere-setup --dsn 更新账本，再修改密码。密码没有改变。"));
        return;
    }
    // The box is cleared only after the code is stored; every refusal above leaves it as typed.
    service.setCode(code);
    codeBox->clear();
    Dialogs::info(tr("修改密码成功！"));
}

// Runs for each key pressed in the code box. An allowed key passes untouched; any other key is
// blanked through the reference, so it is not typed, and a message says why.
void MemberPanel::codeKeyPress(QChar& key) {
    if (PasswordRules::isAllowedKey(key))
        return;
    key = QChar();
    Dialogs::info(tr("只能使用数字做为密码！请重新输入！"));
}
