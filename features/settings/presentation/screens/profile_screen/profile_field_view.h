#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// How one field of the profile form looks now: the note under it, its colour, the border, and
// for the name fields the remaining-characters counter.
struct ProfileFieldView {
  Q_GADGET
  QML_VALUE_TYPE(profileFieldView)
  Q_PROPERTY(QString note MEMBER note)
  Q_PROPERTY(QColor noteColor MEMBER noteColor)
  Q_PROPERTY(QColor border MEMBER border)
  Q_PROPERTY(int remaining MEMBER remaining)
  Q_PROPERTY(QColor counterColor MEMBER counterColor)

public:
  QString note;
  QColor noteColor;
  QColor border;
  int remaining = 0;
  QColor counterColor;
};
