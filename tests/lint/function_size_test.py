#!/usr/bin/env python3
"""tools/function-size finds each function body and only those: a table of
pieces of C++ that a brace counter gets wrong if it reads braces in
comments, literals or preprocessor lines, takes a braced initialiser for a
body, or a lambda for a function of its own."""

import importlib.machinery
import pathlib
import sys
import types
import unittest

TOOL = pathlib.Path(__file__).resolve().parents[2] / 'tools' / 'function-size'
# The tool is a script without a .py name: loaded from its path.
loader = importlib.machinery.SourceFileLoader('function_size', str(TOOL))
function_size = types.ModuleType(loader.name)
function_size.__file__ = str(TOOL)
loader.exec_module(function_size)

CASES = [
    ('a plain function', 'int f(int a) {\n  return a;\n}\n', [('f', 3)]),
    ('braces in a string, a comment and a character',
     'void g() {\n  const char* s = "}{";\n  // }\n  /* { */ char c = \'}\';\n}\n', [('g', 5)]),
    ('a raw string over two lines', 'void h() {\n  auto s = R"x(}\n{)x";\n}\n', [('h', 4)]),
    ('a constructor with braced members', 'A::A(int x) : b_{x}, c_(x) {\n  go();\n}\n', [('A::A', 3)]),
    ('members inside a namespace and a class',
     'namespace n {\nstruct S : B {\n  void m() const {\n  }\n  int v{1};\n};\n}  // namespace n\n', [('m', 2)]),
    ('a table at namespace level is no function', 'const int t[] = {1,\n    2};\nvoid k() {}\n', [('k', 1)]),
    ('a lambda counts towards its function', 'void f() {\n  auto l = [] {\n  };\n}\n', [('f', 4)]),
    ('a test macro', 'TEST(A, B) {\n  EXPECT_TRUE(x);\n}\n', [('TEST', 3)]),
    ('a brace in a macro', '#define OPEN {\n#define LONG \\\n  }\nvoid f() {\n}\n', [('f', 2)]),
    ('a digit separator and a UTF-16 character', "void f() {\n  int a = 1'000;\n  char16_t c = u'n', d = u'{';\n}\n",
     [('f', 4)]),
    ('qualifiers and a trailing return', 'auto f() const noexcept -> int {\n  return 1;\n}\n', [('f', 3)]),
    ('an enum', 'enum class E { A, B };\nvoid f() {}\n', [('f', 1)]),
    ('a lambda held at namespace level', 'const auto table = [] {\n  return 1;\n}();\nvoid f() {}\n',
     [('f', 1)]),
]


class FunctionSize(unittest.TestCase):
    def test_each_case(self):
        for what, source, want in CASES:
            with self.subTest(what):
                found = function_size.functions(function_size.blank_out(source))
                self.assertEqual([(name, last - first + 1) for first, last, name in found], want)

    def test_the_limit_fails_the_run(self):
        import subprocess
        import tempfile
        with tempfile.NamedTemporaryFile('w', suffix='.cpp') as f:
            f.write('void f() {\n' + '  x();\n' * 5 + '}\n')
            f.flush()
            ok = subprocess.run([sys.executable, str(TOOL), '--max', '7', f.name], capture_output=True, text=True)
            over = subprocess.run([sys.executable, str(TOOL), '--max', '6', f.name], capture_output=True, text=True)
        self.assertEqual((ok.returncode, ok.stdout), (0, ''))
        self.assertEqual(over.returncode, 1)
        self.assertIn('f takes 7 lines, more than 6', over.stdout)


if __name__ == '__main__':
    unittest.main()
