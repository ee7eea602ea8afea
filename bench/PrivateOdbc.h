#pragma once

#include <QList>
#include <QString>
#include <utility>

// The ODBC set-up of one bench process, in a folder of its own: the
// machine's data sources and drivers are hidden, and "dateinfo" exists only
// when entries for it are given. unixODBC reads this once, at its first use,
// so it is set before anything touches ODBC.
namespace PrivateOdbc {

void use(const QString& folder, const QList<std::pair<QString, QString>>& dateinfo = {});

} // namespace PrivateOdbc
