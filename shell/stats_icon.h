#pragma once

#include <QIcon>

namespace kap::shell {

// The statistics button's picture: three bars and a line, drawn by code.
QIcon StatisticsIcon();

}  // namespace kap::shell
