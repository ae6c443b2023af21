/*
 * Reads the line number from a message's leading error tag, 0 otherwise.
 */
#include "workbench/message_line.h"

#include <QRegularExpression>

int MessageLine(const QString& message) {
  // Nine digits at most, so toInt cannot overflow.
  static const QRegularExpression pattern(QStringLiteral("^\\[Chyba -?\\d+\\] \\((\\d{1,9})\\):"));
  const QRegularExpressionMatch match = pattern.match(message);
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}
