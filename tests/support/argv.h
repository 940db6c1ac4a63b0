// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayList>
#include <QStringList>

#include <vector>

/// main()'s argc and argv for "hopmark" followed by `arguments`, for the code that takes them.
class Argv {
public:
    explicit Argv(const QStringList& arguments) : m_bytes{QByteArray("hopmark")}
    {
        for (const QString& argument : arguments)
            m_bytes << argument.toLocal8Bit();
        for (QByteArray& argument : m_bytes)
            m_pointers.push_back(argument.data());
        m_pointers.push_back(nullptr);
    }
    Argv(const Argv&) = delete;
    Argv& operator=(const Argv&) = delete;

    int argc() const { return int(m_bytes.size()); }
    char** argv() { return m_pointers.data(); }

private:
    QByteArrayList m_bytes;
    std::vector<char*> m_pointers;
};
