#include "members/MemberPanel.h"

#include "app/CharacterLimit.h"
#include "app/DBGrid.h"
#include "app/Dialogs.h"
#include "app/EventBoundary.h"
#include "app/MainWindow.h"
#include "app/Widgets.h"
#include "members/MemberRules.h"
#include "members/PasswordRules.h"
#include "store/Dataset.h"
#include "store/LedgerStore.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

MemberPanel::MemberPanel(MainWindow& owner) : QObject(&owner), form(owner) {
    setObjectName(QStringLiteral("MemberPanel"));
    Panel4 = placePanel(form.clientArea(), "Panel4", QRect(761, 104, 187, 241));
    QPalette light = Panel4->palette();
    light.setColor(QPalette::Window, light.color(QPalette::Light));
    Panel4->setPalette(light);
    Panel4->hide();
    // Red text, in the shade of red each look can be read in.
    Label15 = place<QLabel>(Panel4, "Label15", QRect(48, 13, 81, 13), QStringLiteral("增加新成员"));
    Label16 = place<QLabel>(Panel4, "Label16", QRect(8, 43, 41, 13), QStringLiteral("姓名"));
    Edit1 = place<QLineEdit>(Panel4, "Edit1", QRect(40, 40, 73, 21));
    CharacterLimit::applyTo(Edit1);
    Button8 = place<QPushButton>(Panel4, "Button8", QRect(120, 39, 49, 25), QStringLiteral("确定"));
    DBGrid1 = new DBGrid(
        *form.ADOTable1,
        {{QStringLiteral("xingming"), QStringLiteral("成员列表"), 64, Qt::AlignLeft, true}},
        Panel4);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->datasetModel()->setObjectName(QStringLiteral("DataSource4"));
    DBGrid1->setGeometry(24, 72, 89, 96);
    DBGrid1->setFrameShape(QFrame::NoFrame);
    // The title keeps its fuchsia whatever skin draws the rest of the window.
    DBGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #FF00FF; color: #000000;"
                       " border: 1px solid #800080; padding: 0 2px; }"));
    Button9 =
        place<QPushButton>(Panel4, "Button9", QRect(120, 104, 49, 25), QStringLiteral("删除"));
    Button10 =
        place<QPushButton>(Panel4, "Button10", QRect(120, 144, 49, 25), QStringLiteral("离开"));
    Edit2 = place<QLineEdit>(Panel4, "Edit2", QRect(16, 196, 73, 21));
    // No limit of its own: it takes every code the gate's box takes.
    Edit2->setEchoMode(QLineEdit::Password);
    Edit2->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    Button21 =
        place<QPushButton>(Panel4, "Button21", QRect(102, 192, 75, 25), QStringLiteral("修改密码"));
}

void MemberPanel::wire() {
    const auto guard = form.behindGate();
    connect(Button10, &QPushButton::clicked, this, guard(this, &MemberPanel::closeMemberPanel));
    connect(Button8, &QPushButton::clicked, this, guard(this, &MemberPanel::addMember));
    connect(Button9, &QPushButton::clicked, this, guard(this, &MemberPanel::removeMember));
    connect(Button21, &QPushButton::clicked, this, guard(this, &MemberPanel::changeCode));
    EventBoundary::onKeyPress(Edit2, [this](QChar& key) { codeKeyPress(key); });
}

void MemberPanel::openMemberPanel() {
    Panel4->show();
    focusFirstControl(Panel4);
}

void MemberPanel::closeMemberPanel() {
    Panel4->hide();
}

void MemberPanel::addMember() {
    const QString name = Edit1->text();
    if (const auto problem = MemberRules::nameProblem(name)) {
        Dialogs::info(*problem);
        return;
    }
    form.ledgerStore->addMember(name);
    Edit1->clear();
    refreshNameBoxes();
}

void MemberPanel::removeMember() {
    form.ledgerStore->removeCurrentMember();
    refreshNameBoxes();
}

void MemberPanel::refreshNameBoxes() {
    const int mark = form.ADOTable1->currentRow();
    form.fillNameBoxes();
    form.ADOTable1->setCurrentRow(mark);
}

void MemberPanel::changeCode() {
    const QString code = Edit2->text();
    if (code.isEmpty()) {
        Dialogs::info(QStringLiteral("请输入密码！"));
        return;
    }
    // Typing is filtered, but a pasted text is not.
    if (!PasswordRules::isValidCode(code)) {
        Dialogs::info(QStringLiteral("只能使用数字做为密码！请重新输入！"));
        return;
    }
    // The password query, not the ledger's: the grid keeps showing its rows.
    LedgerStore& store = *form.ledgerStore;
    if (!store.codeColumnHoldsHash()) {
        Dialogs::info(QStringLiteral("账本的密码表还是旧格式，存不下新密码。请先运行 "
                                     "quillmere-setup --dsn 更新账本，再修改密码。密码没有改变。"));
        return;
    }
    store.setCode(code);
    Edit2->clear();
    Dialogs::info(QStringLiteral("修改密码成功！"));
}

void MemberPanel::codeKeyPress(QChar& key) {
    if (PasswordRules::isAllowedKey(key))
        return;
    key = QChar();
    Dialogs::info(QStringLiteral("只能使用数字做为密码！请重新输入！"));
}
