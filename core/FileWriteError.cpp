#include "core/FileWriteError.h"

#include "core/TextRules.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>

namespace {

QString systemText(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

FileWriteError::FileWriteError(const QString& path, int systemError)
    : QuillError(QCoreApplication::translate("FileWriteError", "Cannot write %1: %2")
                     .arg(TextRules::shortened(path), systemText(systemError))),
      file(path), code(systemError) {}

QString FileWriteError::reasonInChinese() const {
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return QCoreApplication::translate("FileWriteError", "磁盘空间不足");
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("FileWriteError", "没有写入权限");
    case EROFS:
        return QCoreApplication::translate("FileWriteError", "磁盘是只读的");
    case ENOENT:
    case ENOTDIR:
        return QCoreApplication::translate("FileWriteError", "文件夹不存在");
    case EISDIR:
        return QCoreApplication::translate("FileWriteError", "这是一个文件夹，不是文件");
    case ENXIO:
        return QCoreApplication::translate("FileWriteError", "没有程序在读取这个管道或设备");
    case EPIPE:
        return QCoreApplication::translate("FileWriteError", "读取的程序已经关闭了管道");
    default:
        return QCoreApplication::translate("FileWriteError", "系统错误：%1").arg(systemText(code));
    }
}
