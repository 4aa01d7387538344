// The document the help window shows. What the help file refers to (an
// image, a style sheet) is loaded only from the help folder, the folder of
// the help file: a regular file of at most kMaxFileSize bytes, named by a
// relative path without "..", and reached without a symbolic link (see
// ReadFileInFolder). A help file may come from anywhere the program is
// installed or copied to, and the toolkit's own loader would read any file it
// names, devices and FIFOs included, whole.
//
// Contract:
// - Any other reference (a web or file address, an absolute path, data, a
//   link, a device, a FIFO, a huge file, a file outside) loads nothing: an
//   image as a transparent 1x1 pixmap (given nothing, the toolkit would try
//   to load the image by its name itself), a style sheet as no rules. An
//   image whose bytes do not decode is treated the same way.
// - What was loaded is kept until the folder changes.
#pragma once

#include <QHash>
#include <QTextDocument>
#include <QVariant>

#include <cstddef>
#include <string>

class CHelpDocument final : public QTextDocument {
    Q_OBJECT

public:
    // The most any file of the help may hold: the help file, its contents
    // file and each file it refers to.
    static constexpr std::size_t kMaxFileSize = std::size_t{4} << 20;

    explicit CHelpDocument(QObject* pParent = nullptr);

    // The folder references are loaded from; none before the first call.
    void SetFolder(std::string strFolder);
    const std::string& GetFolder() const { return m_strFolder; }

protected:
    QVariant loadResource(int nType, const QUrl& name) override;

private:
    QVariant Load(int nType, const QUrl& name) const;

    std::string m_strFolder;
    QHash<QString, QVariant> m_loaded;
};
