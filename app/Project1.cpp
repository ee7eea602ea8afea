/*
 * Program entry that builds TForm1 and runs the event loop. A throwing constructor ends the run
 * with exit code 1, with an error box unless a StartupError says it was already shown.
 */
#include "app/Application.h"
#include "app/Dialogs.h"
#include "app/StartupError.h"
#include "app/Unit1.h"

#include <QApplication>
#include <memory>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    prepareApplication(application);

    std::unique_ptr<TForm1> form;
    try {
        form = std::make_unique<TForm1>();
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
