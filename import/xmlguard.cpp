// SPDX-License-Identifier: MIT
#include "xmlguard.h"

namespace ovrika::xlsx {

// Walks the bytes once through a small state machine and returns at the first limit exceeded.
// State, counters and a half-matched name live in members, so a part may arrive in successive
// chunks split anywhere. scan() finds where markup begins and ends, startTag() resets what is
// counted per tag, and inTag() judges the bytes of a tag outside quotes. The element budget is a
// reference to the caller's variable, so guards given the same one draw on it together.
XmlGuard::Fault XmlGuard::scan(const char *p, qint64 n)
{
    for (qint64 i = 0; i < n; ++i) {
        const char c = p[i];
        switch (m_state) {
        case State::Text:
            if (c == '<') m_state = State::Open;
            break;
        case State::Open:
            if (c == '!') {
                m_state = State::Bang;
            } else if (c == '?') {
                m_state = State::Pi;
                // The question mark that opens the instruction must not also serve to close it.
                m_mark = 0;
            } else if (c == '/') {
                startTag(false);
            } else {
                startTag(true);
                if (--m_elementsLeft < 0) return Fault::Elements;
                if (const Fault f = inTag(c); f != Fault::None) return f;
            }
            break;
        case State::Bang:
            m_mark = 0;
            m_state = c == '-' ? State::BangDash : c == '[' ? State::Cdata : State::Tag;
            break;
        case State::BangDash:
            m_state = c == '-' ? State::Comment : State::Tag;
            break;
        case State::Comment:
        case State::Cdata: {
            // At least two closing marks must stand directly before '>': "--->" ends a comment,
            // "->" does not.
            const char close = m_state == State::Comment ? '-' : ']';
            if (c == close)
                ++m_mark;
            else if (c == '>' && m_mark >= 2)
                m_state = State::Text;
            else
                m_mark = 0;
            break;
        }
        case State::Pi:
            if (c == '>' && m_mark)
                m_state = State::Text;
            else
                m_mark = c == '?';
            break;
        case State::Tag:
            if (const Fault f = inTag(c); f != Fault::None) return f;
            break;
        case State::Quoted:
            if (c == m_quote) {
                m_state = State::Tag;
                m_ns = -1;
            }
            break;
        }
    }
    return Fault::None;
}

void XmlGuard::startTag(bool counts)
{
    m_state = State::Tag;
    m_attrsHere = 0;
    m_counts = counts;
    m_ns = -1;
}

XmlGuard::Fault XmlGuard::inTag(char c)
{
    static constexpr char xmlns[] = "xmlns";
    if (c == '"' || c == '\'') {
        m_state = State::Quoted;
        m_quote = c;
        return Fault::None;
    }
    if (c == '>') {
        m_state = State::Text;
        return Fault::None;
    }
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        if (m_ns != 5) m_ns = 0; // an attribute name may start here
        return Fault::None;
    }
    if (m_ns >= 0 && m_ns < 5 && c == xmlns[m_ns]) {
        ++m_ns;
        return Fault::None;
    }
    // In xmlns:a= the colon spends the budget and the reset to -1 keeps the equals sign from
    // spending it again; xmlnsfoo= spends nothing.
    if (m_ns == 5 && (c == ':' || c == '=')) {
        if (--m_namespacesLeft < 0) return Fault::Namespaces;
    }
    m_ns = -1;
    if (c == '=' && m_counts && ++m_attrsHere > m_attributes) return Fault::Attributes;
    return Fault::None;
}

} // namespace ovrika::xlsx
