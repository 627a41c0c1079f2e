// The device's own choices: kept in a private file, read back at the next start.

#include "app_directories.h"
#include "device_preferences.h"
#include "private_files.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestDevicePreferences : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  StandardAppDirectories m_directories = StandardAppDirectories::at(m_dir.path());

private slots:
  void theNotificationsChoiceIsKeptOnTheDevice() {
    QFile::remove(m_dir.filePath(DevicePreferences::fileName()));
    {
      DevicePreferences preferences(&m_directories);
      QVERIFY(preferences.notificationsEnabled()); // on by default
      QSignalSpy changed(&preferences, &DevicePreferences::notificationsEnabledChanged);
      preferences.setNotificationsEnabled(false);
      preferences.setNotificationsEnabled(false);
      QCOMPARE(changed.size(), 1);
    }
    QCOMPARE(QFile::permissions(m_dir.filePath(DevicePreferences::fileName())) & 0x0077, QFileDevice::Permissions());
    QVERIFY(!DevicePreferences(&m_directories).notificationsEnabled());
    // A value of another type is no choice: the default holds.
    QVERIFY(PrivateFiles::write(m_dir.filePath(DevicePreferences::fileName()), R"({"notifications":"no"})"));
    QVERIFY(DevicePreferences(&m_directories).notificationsEnabled());
  }
};

QTEST_GUILESS_MAIN(TestDevicePreferences)
#include "tst_device_preferences.moc"
