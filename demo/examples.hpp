// The five example dialogs, one source file each.
#pragma once

namespace demo {

void RunExample1();  // U = F(X,Y,Z)
void RunExample2();  // A op B = C
void RunExample3();  // assorted expressions
void RunExample4();  // error scan with the library's messages
void RunExample5();  // error numbers via klv_GetErrNr

}  // namespace demo
