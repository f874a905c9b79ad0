#!/usr/bin/env python3
"""Extract the import graph of a Python package as RSF facts for Vexa.

Usage:  pyimports.py PACKAGE_DIR [--external] > facts.rsf
        pyimports.py --module email > facts.rsf      (a package of this Python)

Facts written, one "relation source target" triple per line:
  contain  P M   package P contains module or subpackage M (the package tree)
  import   A B   module A imports B when it is loaded (top-level import statements)
  lazyimport A B module A imports B inside a function or class body (deferred)
  kind     M k   k is "package" or "module"
  extimport A X  with --external: module A imports X from outside the package, named by its
                 top-level package ("re", "os", ...)
A "from X import y" names the submodule X.y when it exists, else X itself.
Standard library only.
"""
import ast
import importlib.util
import os
import sys


def modules_of(root):
    """Dotted names of the package's modules and packages, with their files."""
    base = os.path.basename(os.path.normpath(root))
    found = {}
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames
                             if os.path.exists(os.path.join(dirpath, d, "__init__.py")))
        rel = os.path.relpath(dirpath, root)
        pkg = base if rel == "." else base + "." + rel.replace(os.sep, ".")
        for f in sorted(filenames):
            if not f.endswith(".py"):
                continue
            path = os.path.join(dirpath, f)
            name = pkg if f == "__init__.py" else pkg + "." + f[:-3]
            found[name] = path
    return found


def resolve(importer, is_package, node, known):
    """Target module names of one import node."""
    if isinstance(node, ast.Import):
        return [alias.name for alias in node.names]
    # Relative imports count from the importer's package.
    if node.level:
        parts = importer.split(".")
        if not is_package:
            parts = parts[:-1]
        parts = parts[: len(parts) - (node.level - 1)]
        base = ".".join(parts + ([node.module] if node.module else []))
    else:
        base = node.module or ""
    targets = []
    for alias in node.names:
        sub = base + "." + alias.name
        targets.append(sub if sub in known else base)
    return targets


class ImportVisitor(ast.NodeVisitor):
    def __init__(self):
        self.depth = 0
        self.found = []  # (node, deferred)

    def visit_FunctionDef(self, node):
        self.depth += 1
        self.generic_visit(node)
        self.depth -= 1

    visit_AsyncFunctionDef = visit_FunctionDef
    visit_ClassDef = visit_FunctionDef

    def visit_Import(self, node):
        self.found.append((node, self.depth > 0))

    visit_ImportFrom = visit_Import


def main(argv):
    external = "--external" in argv
    args = [a for a in argv if a != "--external"]
    if len(args) == 2 and args[0] == "--module":
        module = importlib.util.find_spec(args[1])
        if module is None or not module.submodule_search_locations:
            sys.exit("pyimports: %s is not a package" % args[1])
        root = list(module.submodule_search_locations)[0]
    elif len(args) == 1:
        root = args[0]
    else:
        sys.exit(__doc__)
    if not os.path.exists(os.path.join(root, "__init__.py")):
        sys.exit("pyimports: %s is not a package directory" % root)
    known = modules_of(root)
    facts = []
    seen = set()

    def fact(rel, a, b):
        if (rel, a, b) not in seen:
            seen.add((rel, a, b))
            facts.append("%s %s %s" % (rel, a, b))

    for name in known:
        path = known[name]
        is_package = path.endswith("__init__.py")
        fact("kind", name, "package" if is_package else "module")
        if "." in name:
            fact("contain", name.rsplit(".", 1)[0], name)
    for name, path in known.items():
        is_package = path.endswith("__init__.py")
        with open(path, "rb") as f:
            try:
                tree = ast.parse(f.read(), path)
            except SyntaxError as e:
                print("pyimports: skipping %s: %s" % (path, e), file=sys.stderr)
                continue
        v = ImportVisitor()
        v.visit(tree)
        for node, deferred in v.found:
            for target in resolve(name, is_package, node, known):
                if target not in known:
                    if external and target:
                        fact("extimport", name, target.split(".")[0])
                elif target != name:
                    fact("lazyimport" if deferred else "import", name, target)
    print("\n".join(facts))


if __name__ == "__main__":
    main(sys.argv[1:])
