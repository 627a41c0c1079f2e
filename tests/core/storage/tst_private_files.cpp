/*
 * Writes, reads and removes files in temporary folders and compares the resulting modes with
 * owner-only ones. New paths, paths that already exist with wider modes, and paths that cannot be
 * used are covered in turn. Failures are expected as return values: false from a write, an empty
 * optional from a read.
 */
#include "private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr QFileDevice::Permissions kUserFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kUserFolder = kUserFile | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOpenFile = kUserFile | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Only the mode bits that say who may do what (Qt also reports "user" bits beside the owner ones).
QFileDevice::Permissions modeOf(const QString &path) {
  // Without this mask a file of the current user would also report ReadUser and WriteUser, and
  // could not equal kUserFile.
  return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

} // namespace

class TestPrivateFiles : public QObject {
  Q_OBJECT

private slots:
  void newFileAndFolderAreTheUsersAlone() {
    QTemporaryDir root;
    // Neither level exists yet, so the write has to create the folders as well as the file.
    const QString folder = root.filePath(QStringLiteral("a/b"));
    const QString path = folder + QStringLiteral("/outbox.json");
    QVERIFY(PrivateFiles::write(path, "[1]"));
    QCOMPARE(modeOf(path), kUserFile);
    QCOMPARE(modeOf(folder), kUserFolder);
    QCOMPARE(PrivateFiles::read(path).value_or(QByteArray()), QByteArray("[1]"));
    // Nothing is left beside it by the atomic replace.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("outbox.json")});
  }

  void olderWiderModesAreNarrowed() {
    // What earlier versions left: a 0644 file in a 0755 folder.
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("zentrel"));
    QVERIFY(QDir().mkpath(folder));
    // The mode is set explicitly because the one mkpath gives depends on the process umask.
    QVERIFY(QFile::setPermissions(folder, kUserFolder | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                              QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString path = folder + QStringLiteral("/dialogs_cache_17.json");
    {
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("[]");
    }
    QVERIFY(QFile::setPermissions(path, kOpenFile));
    // Replacing the content has to narrow both modes too: the file from 0644 to 0600, the folder
    // from 0755 to 0700.
    QVERIFY(PrivateFiles::write(path, "[2]"));
    QCOMPARE(modeOf(path), kUserFile);
    QCOMPARE(modeOf(folder), kUserFolder);
    QCOMPARE(PrivateFiles::read(path).value_or(QByteArray()), QByteArray("[2]"));
  }

  void failuresAreReported() {
    QTemporaryDir root;
    const QString blocker = root.filePath(QStringLiteral("file"));
    QVERIFY(PrivateFiles::write(blocker, "x"));
    // A folder that cannot exist because a file holds its name.
    QVERIFY(!PrivateFiles::write(blocker + QStringLiteral("/inside.json"), "y"));
    QVERIFY(!PrivateFiles::read(root.filePath(QStringLiteral("missing.json"))));
    QVERIFY(PrivateFiles::remove(blocker));
    QVERIFY(!QFileInfo::exists(blocker));
    // The file is already gone here, and removing a missing file still counts as success.
    QVERIFY(PrivateFiles::remove(blocker));
  }
};

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "tst_private_files.moc"
