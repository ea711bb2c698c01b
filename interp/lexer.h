// lexer.h: TALEX cuts one line of the command language into tokens.
#pragma once

#include <cstdint>
#include <string>

#include "values/nombre.h"

namespace zarn {

// Token kinds; the numbers are part of the behaviour (syntax hints and help use them).
enum TokenKind : uint8_t {
    Variable = 0, Propiedad, Funcion, Asignacion, AbrePar, CierraPar, AbreCor, CierraCor,
    Coma, Punto, DosPuntos, Dolar, Numero, Cadena, Literal, Mas, Menos, Multiplicar,
    Dividir, Exponente, OpYsim, OpOSim, NoSim, Mayor, Menor, MayorIgual, MenorIgual,
    Igual, Distinto, Letra, Fin, Desconocido, Comillas, Entero, Real, Error,
    Interrogante, IgualSimple, Cierto, Falso,
    KwFunction = 40, AbreLlave = 41, CierraLlave = 42, PuntoComa = 43,
};

class TALEX {
public:
    TALEX() = default;

    // Starts a new line: position 1, kind Desconocido, no error.
    void SetLine(const std::string& line);
    // Scans the next token, fills the fields below and returns its kind.
    // After Fin it keeps returning Fin.
    uint8_t NextToken();

    uint8_t kind = Desconocido;
    // Source text of the last token, blanks in front of it included.
    std::string tokenText;
    // 0, or the lexical error met: 1 identifier too long, 2 number too large,
    // 3 unclosed string literal, 4 illegal character.
    int32_t error = 0;
    // The number rounded half to even; 0 when it does not fit 32 bits.
    int32_t intValue = 0;
    double realValue = 0;
    uint8_t numberKind = Entero;  // Entero or Real
    // Identifier text, "TRUE"/"FALSE" for logical constants, or the illegal character.
    std::string ident;
    // Contents of a string literal, quotes excluded.
    std::string literal;
    // 1-based index of the next character to examine (0 before the first line).
    int32_t position = 0;
    const std::string& text() const { return text_; }

private:
    std::string text_;  // the line plus a NUL end mark
};

}  // namespace zarn
