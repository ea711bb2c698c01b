// syntax_tree.cpp: the printed form of syntax trees (for tests and inspection).
#include "interp/syntax_tree.h"

namespace zarn {

namespace {

const char* KindName(NodeKind k) {
    switch (k) {
    case NodeKind::Number: return "Number";
    case NodeKind::Text: return "Text";
    case NodeKind::Logical: return "Logical";
    case NodeKind::Name: return "Name";
    case NodeKind::DottedName: return "DottedName";
    case NodeKind::Call: return "Call";
    case NodeKind::HelpCall: return "HelpCall";
    case NodeKind::Group: return "Group";
    case NodeKind::Negation: return "Negation";
    case NodeKind::Sum: return "Sum";
    case NodeKind::Product: return "Product";
    case NodeKind::Power: return "Power";
    case NodeKind::Comparison: return "Comparison";
    }
    return "?";
}

// Only the four arithmetic tokens have a spelling here; any other token in a node's operators
// prints as "?".
const char* OperatorText(Token t) {
    switch (t) {
    case Token::Plus: return "+";
    case Token::Minus: return "-";
    case Token::Times: return "*";
    case Token::Divide: return "/";
    default: return "?";
    }
}

// Declared ahead because PrintIndented and Print call each other.
void Print(const Node& n, int indent, std::string& out);

// A labelled row at the given depth, then the subtree one level deeper; a null node leaves only
// the label.
void PrintIndented(const std::string& head, const Node* n, int indent, std::string& out) {
    out.append(size_t(indent) * 2, ' ');
    out += head + "\n";
    if (n) Print(*n, indent + 1, out);
}

// Print writes the node's own row, then one level deeper its index bounds, its arguments and its
// children, in that order; for example a Name x with field a and two positions prints "Name x$a
// [2]" before its bounds.
void Print(const Node& n, int indent, std::string& out) {
    out.append(size_t(indent) * 2, ' ');
    out += KindName(n.kind);
    switch (n.kind) {
    case NodeKind::Number: {
        // std::to_string prints six decimals, so 3 stored as an integer shows as "3.000000
        // integer".
        std::string num = std::to_string(n.number);
        out += " " + num + (n.isInteger ? " integer" : " real");
        break;
    }
    case NodeKind::Text: out += " \"" + n.text + "\""; break;
    case NodeKind::Logical:
    case NodeKind::DottedName:
    case NodeKind::Call:
    case NodeKind::HelpCall: out += " " + n.text; break;
    case NodeKind::Name:
        out += " " + n.text;
        if (n.hasField) out += "$" + n.field;
        if (n.positions) out += " [" + std::to_string(n.positions) + "]";
        break;
    default:
        // Every remaining kind lists its operator tokens after the kind name.
        for (Token t : n.operators) out += std::string(" ") + OperatorText(t);
        break;
    }
    out += "\n";
    // A null from bound still prints its "from" row with nothing under it; to is printed only when
    // written.
    for (int p = 0; p < n.positions; ++p) {
        const IndexBound& b = n.bounds[p];
        PrintIndented("from", b.from.get(), indent + 1, out);
        if (b.to) PrintIndented("to", b.to.get(), indent + 1, out);
    }
    for (const Argument& a : n.arguments) {
        // A named argument shows both the expression written before "=" and the value.
        if (a.named()) {
            PrintIndented("argument " + a.name + " =", a.first.get(), indent + 1, out);
            PrintIndented("value", a.value.get(), indent + 1, out);
        } else {
            PrintIndented("argument", a.first.get(), indent + 1, out);
        }
    }
    for (const auto& c : n.children)
        if (c) Print(*c, indent + 1, out);
}

}  // namespace

// Equal only when the line counts match and every line's text matches at the same index.
bool ParsedBody::SameText(const std::vector<std::string>& text) const {
    if (text.size() != lines.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (lines[i].text != text[i]) return false;
    return true;
}

std::string PrintTree(const Node& node) {
    std::string out;
    Print(node, 0, out);
    return out;
}

std::string PrintStatement(const Statement& s) {
    switch (s.form) {
    case Statement::Form::Empty: return "Empty\n";
    case Statement::Form::Expression: return "Expression\n" + PrintTree(*s.expression);
    case Statement::Form::Assignment:
        return "Assignment\n" + PrintTree(*s.target) + PrintTree(*s.expression);
    case Statement::Form::Definition: {
        std::string out = "Definition";
        for (const std::string& p : s.definition.params) out += " " + p;
        // While braces remain open the body is unfinished, so the header ends with a line break
        // instead of "}".
        out += " {" + s.definition.bodyText + (s.definition.openBraces ? "\n" : "}\n");
        return out + PrintTree(*s.target);
    }
    }
    // Reached only for a form outside the enum.
    return {};
}

}  // namespace zarn
