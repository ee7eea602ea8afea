#pragma once

#include "app/EventBoundary.h"

#include <QChar>
#include <QFrame>

class DBGrid;
class LedgerService;
class QLabel;
class QLineEdit;
class QPushButton;

// The member panel ("Panel4"): the member list and the password change.
class MemberPanel : public QFrame {
    Q_OBJECT

public:
    // `gate` keeps its controls from acting while the window is locked.
    MemberPanel(LedgerService& service, const EventBoundary::GatedGuard& gate, QWidget* parent);

    // Shows the panel with the focus in its first box.
    void openPanel();
    void addMember();
    void removeMember();
    void changeCode();

signals:
    // A member was added or removed: every name box needs the new list.
    void membersChanged();

private:
    void codeKeyPress(QChar& key);
    // Has the name boxes refilled, keeping the member grid's mark where it was.
    void announceNewMembers();

    LedgerService& service;
    QLabel* newMemberLabel = nullptr;
    QLabel* nameLabel = nullptr;
    QLineEdit* nameBox = nullptr;
    QPushButton* addButton = nullptr;
    DBGrid* memberGrid = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* leaveButton = nullptr;
    QLineEdit* codeBox = nullptr;
    QPushButton* changeCodeButton = nullptr;
};
