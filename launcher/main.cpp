// quillmere-start: what the desktop menu runs. Setup first (it only adds what
// is missing), then the window in this same process, so the desktop sees one
// program start.
#include "app/Application.h"
#include "app/Branding.h"
#include "app/Dialogs.h"
#include "app/InfoOptions.h"
#include "setup/StartingCode.h"
#include "core/InstallFolder.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const char help[] = QT_TRANSLATE_NOOP(
    "InfoOptions",
    "Usage: quillmere-start [quillmere-setup options]\n"
    "Starts Quillmere as the desktop menu does: runs quillmere-setup, which creates the\n"
    "install folder and the ledger on the first start and otherwise only adds what is\n"
    "missing, then opens the ledger window. On the first start a box tells the starting\n"
    "authorisation code and where to change it.\n"
    "Other options go to quillmere-setup (quillmere-setup --help lists them); they shape\n"
    "a new ledger only.\n"
    "\n"
    "  -h, --help     Show this help.\n"
    "  -v, --version  Show the version.\n");

// Nobody starting from the menu reads the README, so the first start says it.
QString firstStartText(const QString& code) {
    return QCoreApplication::translate("Launcher",
                                       "已新建账本。\n\n"
                                       "初始授权码：%1\n"
                                       "在“授权密码”框中输入它，按回车或点“OK”。\n\n"
                                       "修改授权码：进入账本后点“设置成员”，在“修改密码”旁的框中"
                                       "输入新密码（只能是数字），再点“修改密码”。\n\n"
                                       "安装目录：%2")
        .arg(code, InstallFolder::path());
}

// The installed programs lie beside this one; in the build tree setup has a
// folder of its own.
QString program(const QString& name) {
    const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QString beside = folder + QLatin1Char('/') + name;
    const QString inBuildTree = folder + QStringLiteral("/setup/") + name;
    if (!QFileInfo::exists(beside) && QFileInfo::exists(inBuildTree))
        return inBuildTree;
    return beside;
}

// The application exists only while a box is up, so that an ordinary start
// goes straight to the window.
void showBox(QMessageBox::Icon icon, const QString& text) {
    static int argc = 1;
    static char name[] = "quillmere-start";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    prepareApplication(application);
    if (icon == QMessageBox::Critical) {
        std::fprintf(stderr, "quillmere-start: %s\n", qPrintable(text));
        Dialogs::errorReport(text);
    } else {
        Dialogs::titled(nullptr, Branding::applicationTitle, text, icon);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (InfoOptions::answer(argc, argv, "quillmere-start", help))
        return 0;

    QStringList setupArguments;
    for (int i = 1; i < argc; ++i)
        setupArguments << QString::fromLocal8Bit(argv[i]);
    const QString setup = program(QStringLiteral("quillmere-setup"));
    QProcess process;
    process.start(setup, setupArguments);
    const bool ran = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit;
    const QString report = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString problem = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    std::fputs(qPrintable(report), stdout);
    std::fflush(stdout);
    if (!ran || process.exitCode() != 0) {
        showBox(QMessageBox::Critical,
                problem.isEmpty() ? QCoreApplication::translate("Launcher", "Cannot run %1: %2")
                                        .arg(setup, process.errorString())
                                  : problem);
        return 1;
    }

    const QString code = StartingCode::fromReport(report);
    if (!code.isEmpty())
        showBox(QMessageBox::Information, firstStartText(code));

    const QByteArray window = QFile::encodeName(program(QStringLiteral("quillmere")));
    char* windowArguments[] = {const_cast<char*>(window.constData()), nullptr};
    execv(window.constData(), windowArguments);
    const int error = errno;
    showBox(QMessageBox::Critical,
            QCoreApplication::translate("Launcher", "Cannot start %1: %2")
                .arg(QFile::decodeName(window), QString::fromLocal8Bit(std::strerror(error))));
    return 1;
}
