#include "ledger/LedgerView.h"

#include "app/DBGrid.h"
#include "app/DateTimePicker.h"
#include "app/Dialogs.h"
#include "app/EventBoundary.h"
#include "app/Widgets.h"
#include "ledger/ChangeNotice.h"
#include "ledger/ExpenseColumns.h"
#include "ledger/ExpenseRules.h"
#include "ledger/FeatureRow.h"
#include "store/DatasetModel.h"
#include "service/LedgerService.h"
#include "core/QuillError.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

// The button images are compiled into this static library; register them
// before the first button asks for one.
static void loadLedgerImages() {
    Q_INIT_RESOURCE(ledger);
}

namespace {

QPushButton* imageButton(QWidget* parent, const char* name, QRect geometry, const QString& text,
                         const char* image) {
    auto* button = place<QPushButton>(parent, name, geometry, text);
    setPicture(button, QString::fromLatin1(image));
    return button;
}

DateTimePicker* picker(QWidget* parent, const char* name, QRect geometry, QDate date) {
    auto* p = place<DateTimePicker>(parent, name, geometry);
    p->setValue(QDateTime(date, QTime(0, 0)));
    return p;
}

// A button of the lower row: its text only, flat until the pointer is over
// it; placed and shown by the row's layout.
QToolButton* flatButton(QWidget* parent, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->hide();
    return button;
}

} // namespace

LedgerView::LedgerView(LedgerService& ledgerService, const EventBoundary::GatedGuard& gate,
                       QWidget* parent)
    : QFrame(parent), service(ledgerService) {
    loadLedgerImages();
    buildCommandBar();
    buildGrid();
    buildMenu();
    // The result line keeps its width whatever its text.
    resultLabel->resize(1608, resultLabel->height());

    connect(memberBox, &QComboBox::activated, this, gate(this, &LedgerView::filterByMember));
    connect(memberSearchButton, &QPushButton::clicked, this,
            gate(this, &LedgerView::filterByMember));
    connect(dayFilterButton, &QPushButton::clicked, this, gate(this, &LedgerView::filterByDays));
    connect(refreshEntry, &QAction::triggered, this, gate(this, &LedgerView::refreshLedger));
    connect(copyEntry, &QAction::triggered, this, gate(this, &LedgerView::copyCell));
    // What the command bar starts elsewhere.
    connect(addButton, &QPushButton::clicked, this, &LedgerView::addRequested);
    connect(changeButton, &QPushButton::clicked, this, &LedgerView::changeRequested);
    connect(deleteButton, &QPushButton::clicked, this, &LedgerView::deleteRequested);
    connect(amountButton, &QPushButton::clicked, this, &LedgerView::amountRequested);
    connect(settlementButton, &QPushButton::clicked, this, &LedgerView::settlementRequested);
    connect(membersButton, &QPushButton::clicked, this, &LedgerView::membersRequested);
    connect(aboutEntry, &QAction::triggered, this, &LedgerView::aboutRequested);
    // The participants come with every show: the tooltips and the editor read them.
    connect(&service, &LedgerService::ledgerShown, this, &LedgerView::readParticipants);
    // Another program's changes are announced, never shown by themselves.
    connect(&service, &LedgerService::ledgerChangedElsewhere, changeNotice,
            &ChangeNotice::showChanges);
    connect(&service, &LedgerService::ledgerShown, changeNotice, &ChangeNotice::clearChanges);
    connect(&service, &LedgerService::watchLost, changeNotice, &ChangeNotice::showLost);
    connect(&service, &LedgerService::watchBack, changeNotice, &ChangeNotice::showBack);
    connect(changeNotice, &ChangeNotice::clicked, this,
            gate(this, &LedgerView::showChangesMadeElsewhere));
    connect(changeNotice, &ChangeNotice::placeNeeded, this, &LedgerView::placeLowerRow);
    addKeys(gate);
}

void LedgerView::addKeys(const EventBoundary::GatedGuard& gate) {
    // Each key acts only while the bar shows, that is once the gate has opened:
    // a shortcut of a hidden widget does nothing.
    refreshEntry->setShortcut(QKeySequence(Qt::Key_F5));
    addAction(refreshEntry);
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this, gate([this] { addButton->click(); }));
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this, gate([this] {
                      memberBox->setFocus(Qt::ShortcutFocusReason);
                      memberBox->lineEdit()->selectAll();
                  }));
    // On the grid Delete asks as "删除" does; in a box it deletes a character.
    new QShortcut(QKeySequence(Qt::Key_Delete), grid, gate([this] { deleteButton->click(); }),
                  Qt::WidgetShortcut);
}

void LedgerView::readParticipants() {
    DatasetModel& model = *grid->datasetModel();
    // A show closes the old rows first; only the rows it opens are asked after.
    QHash<qlonglong, Participants> byId;
    if (model.rowCount() > 0) {
        try {
            byId = service.ledgerParticipants();
        } catch (const QuillError&) {
            // The rows are shown: without their participants a row shows no
            // tooltip, and a change keeps the participants stored.
        }
    }
    model.setParticipants(std::move(byId));
}

void LedgerView::buildGrid() {
    QList<GridColumn> columns;
    for (const ExpenseColumns::Description& column : ExpenseColumns::all())
        columns.append({ExpenseColumns::field(column), ExpenseColumns::title(column),
                        column.ledgerWidth, column.gridAlignment, true});
    grid = new DBGrid(service.ledgerModel(), columns, parentWidget());
    grid->setObjectName(QStringLiteral("DBGrid2"));
    grid->datasetModel()->setObjectName(QStringLiteral("DataSource1"));
    grid->setGeometry(0, 0, 1018, 449);
    grid->setAccessibleName(tr("账本"));
}

void LedgerView::buildCommandBar() {
    // The frame is the command bar; the grid is its sibling above it.
    setUpPanel(this, "Panel1", QRect(0, 449, 1018, 68));
    addButton = imageButton(this, "BitBtn7", QRect(16, 12, 65, 20), tr("增加"),
                            ":/ledger/images/add.png");
    changeButton = imageButton(this, "BitBtn8", QRect(98, 12, 63, 20), tr("修改"),
                               ":/ledger/images/edit.png");
    deleteButton = imageButton(this, "BitBtn9", QRect(180, 12, 61, 20), tr("删除"),
                               ":/ledger/images/delete.png");
    nameLabel = place<QLabel>(this, "Label12", QRect(295, 16, 59, 13), tr("姓名"));
    memberBox = placeEditableBox(this, "ComboBox2", QRect(336, 14, 65, 21));
    memberBox->setAccessibleName(tr("姓名"));
    memberSearchButton = imageButton(this, "BitBtn6", QRect(408, 14, 65, 20),
                                     tr("sarch"), ":/ledger/images/search.png");
    memberSearchButton->hide();
    amountButton =
        place<QPushButton>(this, "Button3", QRect(408, 11, 73, 25), tr("计算金额"));
    settlementButton =
        place<QPushButton>(this, "Button6", QRect(494, 11, 69, 25), tr("结算中心"));
    membersButton =
        place<QPushButton>(this, "Button7", QRect(573, 10, 71, 25), tr("设置成员"));
    dateLabel = place<QLabel>(this, "Label13", QRect(649, 16, 60, 13), tr("日期查询"));
    fromPicker = picker(this, "DateTimePicker2", QRect(712, 13, 89, 21), QDate(2010, 1, 1));
    toLabel = place<QLabel>(this, "Label7", QRect(808, 15, 17, 13), tr("到"));
    toPicker = picker(this, "DateTimePicker3", QRect(832, 13, 97, 21), QDate(2020, 12, 30));
    fromPicker->setAccessibleName(tr("开始日期"));
    toPicker->setAccessibleName(tr("结束日期"));
    dayFilterButton = imageButton(this, "BitBtn4", QRect(942, 11, 57, 20), tr("查询"),
                                  ":/ledger/images/query.png");
    // The result line keeps its width whatever its text; longer results run on
    // past the bar's edge rather than wrapping. It is 17 pixels high, not 13:
    // Chinese glyphs at the window's font size need that much.
    resultLabel = place<QLabel>(this, "Label9", QRect(208, 40, 745, 17));
    resultLabel->setWordWrap(false);
    resultLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The lower row places it, clear of the result line's text.
    changeNotice = new ChangeNotice(this);
    // The lower row's buttons that have no room offer their entries here.
    moreMenu = new QMenu(this);
    moreMenu->setObjectName(QStringLiteral("MoreFeaturesMenu"));
    moreButton = flatButton(this, "MoreFeaturesButton");
    moreButton->setText(tr("更多…"));
    moreButton->setMenu(moreMenu);
    moreButton->setPopupMode(QToolButton::InstantPopup);
}

void LedgerView::addFeatureButtons(const QList<std::pair<QAction*, const char*>>& entries) {
    for (const auto& [entry, name] : entries) {
        QToolButton* button = flatButton(this, name);
        button->setDefaultAction(entry);
        featureButtons << button;
        // Its key works while its button is folded, too.
        addAction(entry);
        // Another text (another language) takes another width.
        connect(entry, &QAction::changed, this, &LedgerView::placeLowerRowLater);
    }
    placeLowerRow();
}

void LedgerView::placeLowerRow() {
    if (!moreButton)
        return;
    FeatureRow::Widths widths;
    widths.bar = width();
    // The result line's text starts at its left edge (it has no frame or indent).
    widths.resultText = resultLabel->text().isEmpty() ? 0 : resultLabel->sizeHint().width();
    for (QToolButton* button : std::as_const(featureButtons))
        widths.buttons << button->sizeHint().width();
    widths.notice = changeNotice->wholeWidth();
    widths.more = moreButton->sizeHint().width();
    const FeatureRow::Placement placed = FeatureRow::arrange(widths);

    QList<QAction*> folded;
    QList<QWidget*> leftPart;
    QList<QWidget*> rightPart;
    for (qsizetype i = 0; i < featureButtons.size(); ++i) {
        QToolButton* button = featureButtons[i];
        if (placed.buttons[i].isEmpty()) {
            button->hide();
            folded << button->defaultAction();
            continue;
        }
        button->setGeometry(placed.buttons[i]);
        button->show();
        (placed.buttons[i].x() < FeatureRow::resultLeft ? leftPart : rightPart) << button;
    }
    if (moreMenu->actions() != folded) {
        for (QAction* entry : moreMenu->actions())
            moreMenu->removeAction(entry);
        moreMenu->addActions(folded);
    }
    moreButton->setGeometry(placed.more);
    moreButton->setVisible(!placed.more.isEmpty());
    changeNotice->placeAt(placed.notice);

    // Tab follows the layout: the grid, then the upper row and the lower one,
    // each left to right.
    QList<QWidget*> chain{grid,          addButton,          changeButton, deleteButton,
                          memberBox,     memberSearchButton, amountButton, settlementButton,
                          membersButton, fromPicker,         toPicker,     dayFilterButton};
    chain << leftPart << changeNotice << rightPart << moreButton;
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void LedgerView::placeLowerRowLater() {
    // Posted requests for one widget are merged into one.
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

bool LedgerView::event(QEvent* event) {
    // Also posted by Qt when a child's size hint changes: a button's or the
    // result line's text, or their font.
    if (event->type() == QEvent::LayoutRequest)
        placeLowerRow();
    return QFrame::event(event);
}

void LedgerView::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LanguageChange:
        placeLowerRowLater();
        break;
    default:
        break;
    }
}

void LedgerView::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeLowerRow();
}

void LedgerView::buildMenu() {
    menu = new QMenu(grid);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    auto entry = [this](const char* name, const QString& text) {
        return addEntry(menu, name, text);
    };
    copyEntry = entry("N3", tr("复制"));
    refreshEntry = entry("N1", tr("刷新"));
    look1Entry = entry("N11", tr("风格1"));
    look2Entry = entry("N21", tr("风格2"));
    look3Entry = entry("N31", tr("风格3"));
    look4Entry = entry("N41", tr("风格4"));
    aboutEntry = entry("N2", tr("关于"));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A right click picks the cell under the pointer first, as a left click would.
        const QModelIndex index = grid->indexAt(at);
        if (index.isValid())
            grid->setCurrentIndex(index);
        menu->popup(grid->viewport()->mapToGlobal(at));
    });
}

void LedgerView::layout(int width, int height) {
    grid->setGeometry(0, 0, width, 449);
    setGeometry(0, 449, width, std::max(0, height - 449));
}

void LedgerView::filterByMember() {
    service.showLedger(LedgerFilter::ofMember(memberBox->currentText()));
}

void LedgerView::filterByDays() {
    if (const auto problem = ExpenseRules::rangeProblem(fromPicker->date(), toPicker->date())) {
        Dialogs::info(*problem);
        return;
    }
    service.showLedger(LedgerFilter::betweenDays(fromPicker->date(), toPicker->date()));
}

void LedgerView::showChangesMadeElsewhere() {
    // Read before the show, which clears the notice.
    const bool names = changeNotice->membersChanged();
    const std::optional<LoadedExpense> current = currentExpense();
    service.showLedgerAgain(grid->currentRow(),
                            current ? std::optional(current->id) : std::nullopt);
    if (names)
        emit memberNamesStale();
}

void LedgerView::refreshLedger() {
    service.showLedger(LedgerFilter::all(LedgerFilter::Order::OldestFirst));
}

std::optional<LoadedExpense> LedgerView::currentExpense() const {
    return grid->datasetModel()->expenseAt(grid->currentRow());
}

void LedgerView::showAgain() {
    service.showLedgerAgain(grid->currentRow());
}

void LedgerView::copyCell() {
    if (grid->currentRow() < 0 || grid->selectedField().isEmpty())
        return;
    QGuiApplication::clipboard()->setText(grid->selectedText());
}

void LedgerView::setLocked(bool locked) {
    for (QWidget* part :
         QList<QWidget*>{grid, static_cast<QWidget*>(this), changeButton, deleteButton})
        part->setVisible(!locked);
}

void LedgerView::setMemberNames(const QStringList& names) {
    refillNames(memberBox, names);
}

QDate LedgerView::filterFrom() const {
    return fromPicker->date();
}

QDate LedgerView::filterTo() const {
    return toPicker->date();
}

QString LedgerView::memberFilterText() const {
    return memberBox->currentText();
}

void LedgerView::setLastDay(const QDate& day) {
    toPicker->setDate(day);
}

void LedgerView::showResult(const QString& text) {
    resultLabel->setText(text);
    placeLowerRow();
}

void LedgerView::focusGrid() {
    grid->setFocus();
}

void LedgerView::repaintGrid() {
    grid->viewport()->update();
}

QWidget* LedgerView::addOpener() const {
    return addButton;
}

QWidget* LedgerView::changeOpener() const {
    return changeButton;
}

QMenu* LedgerView::popupMenu() const {
    return menu;
}

QList<QAction*> LedgerView::lookEntries() const {
    return {look1Entry, look2Entry, look3Entry, look4Entry};
}
