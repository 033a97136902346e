// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

namespace ovrika::xlsx {

// Counts, in the raw bytes of a part before the XML reader sees them, what makes that reader
// slow out of proportion to the bytes: elements, attributes of one start tag (its check for
// duplicates grows with the square of their number) and namespace declarations (each name is
// looked up among all those in scope). A few states suffice: text, tags with quoted values,
// comments, CDATA sections and processing instructions, where none of it counts.
class XmlGuard
{
public:
    enum class Fault { None, Elements, Attributes, Namespaces };

    XmlGuard(qint64 &elementsLeft, int attributes, int namespaces)
        : m_elementsLeft(elementsLeft), m_attributes(attributes), m_namespacesLeft(namespaces)
    {
    }

    Fault scan(const char *p, qint64 n);

private:
    enum class State { Text, Open, Bang, BangDash, Comment, Cdata, Pi, Tag, Quoted };

    void startTag(bool counts);
    Fault inTag(char c);

    qint64 &m_elementsLeft;
    int m_attributes;
    int m_namespacesLeft;
    State m_state = State::Text;
    int m_mark = 0;
    int m_attrsHere = 0;
    int m_ns = -1; // how much of "xmlns" an attribute name matched so far, -1 none
    bool m_counts = false;
    char m_quote = 0;
};

} // namespace ovrika::xlsx
