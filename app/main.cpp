/*
 * Program entry. The help and version options are answered before any QApplication exists;
 * otherwise the MainWindow is built and the event loop runs. A throwing constructor ends the run
 * with exit code 1 after an error box, which a StartupError can suppress by saying it was already
 * shown.
 */
#include "app/Application.h"
#include "app/Dialogs.h"
#include "app/InfoOptions.h"
#include "app/MainWindow.h"
#include "app/StartupError.h"

#include <QApplication>
#include <memory>

int main(int argc, char* argv[]) {
    // When answer() reports that it handled an option, the run ends with 0 and no window is made.
    if (InfoOptions::answer(
            argc, argv, "quillmere",
            QT_TRANSLATE_NOOP("InfoOptions",
                              "Usage: quillmere [Qt options]\n"
                              "Opens the Quillmere ledger window on the install folder "
                              "($FERNCASK_HOME, else\n~/.local/share/ferncask). quillmere-setup "
                              "creates that folder; quillmere-start runs\nboth, as the desktop "
                              "menu does.\n\n"
                              "  -h, --help     Show this help.\n"
                              "  -v, --version  Show the version.\n")))
        return 0;
    QApplication application(argc, argv);
    prepareApplication(application);

    std::unique_ptr<MainWindow> form;
    try {
        form = std::make_unique<MainWindow>();
    } catch (const StartupError& error) {
        if (!error.alreadyShown())
            Dialogs::errorReport(error.message());
        return 1;
    } catch (const std::exception& error) {
        Dialogs::errorReport(QString::fromLocal8Bit(error.what()));
        return 1;
    }
    form->show();
    return QApplication::exec();
}
