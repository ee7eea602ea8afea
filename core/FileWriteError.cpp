#include "core/FileWriteError.h"

#include "core/TextRules.h"

#include <cerrno>
#include <cstring>

namespace {

QString systemText(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

FileWriteError::FileWriteError(const QString& path, int systemError)
    : QuillError(QStringLiteral("Cannot write %1: %2")
                     .arg(TextRules::shortened(path), systemText(systemError))),
      file(path), code(systemError) {}

QString FileWriteError::reasonInChinese() const {
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间不足");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入权限");
    case EROFS:
        return QStringLiteral("磁盘是只读的");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件夹不存在");
    case EISDIR:
        return QStringLiteral("这是一个文件夹，不是文件");
    case ENXIO:
        return QStringLiteral("没有程序在读取这个管道或设备");
    case EPIPE:
        return QStringLiteral("读取的程序已经关闭了管道");
    default:
        return QStringLiteral("系统错误：%1").arg(systemText(code));
    }
}
