// Prints, for every attribute that syn finds in the Rust files named on the
// command line (or on standard input, one per line), the span of the node
// it stands on: `path line column style kind start end`. Lines are 1-based,
// columns 1-based in characters; an inner attribute of the file itself has
// the kind `file`. Macro bodies are token trees to syn, so attributes inside
// them are not listed.
use proc_macro2::Span;
use std::collections::HashSet;
use std::io::BufRead;
use syn::spanned::Spanned;
use syn::visit::{self, Visit};
use syn::{Attribute, AttrStyle, Expr};

struct Lister<'a> {
    path: &'a str,
    seen: HashSet<(usize, usize)>,
}

impl<'a> Lister<'a> {
    fn report(&mut self, attrs: &[Attribute], kind: &str, span: Span) {
        for attr in attrs {
            let at = attr.pound_token.span.start();
            if !self.seen.insert((at.line, at.column)) {
                continue;
            }
            let style = match attr.style {
                AttrStyle::Inner(_) => "inner",
                AttrStyle::Outer => "outer",
            };
            println!(
                "{}\t{}\t{}\t{}\t{}\t{}\t{}",
                self.path,
                at.line,
                at.column + 1,
                style,
                kind,
                span.start().line,
                span.end().line
            );
        }
    }
}

fn expr_attrs(e: &Expr) -> &[Attribute] {
    macro_rules! attrs {
        ($($v:ident),*) => {
            match e {
                $(Expr::$v(x) => &x.attrs,)*
                _ => &[],
            }
        };
    }
    attrs!(Array, Assign, AssignOp, Async, Await, Binary, Block, Box, Break, Call, Cast,
        Closure, Continue, Field, ForLoop, Group, If, Index, Let, Lit, Loop, Macro, Match,
        MethodCall, Paren, Path, Range, Reference, Repeat, Return, Struct, Try, TryBlock,
        Tuple, Type, Unary, Unsafe, While, Yield)
}

fn item_attrs(i: &syn::Item) -> &[Attribute] {
    use syn::Item::*;
    match i {
        Const(x) => &x.attrs,
        Enum(x) => &x.attrs,
        ExternCrate(x) => &x.attrs,
        Fn(x) => &x.attrs,
        ForeignMod(x) => &x.attrs,
        Impl(x) => &x.attrs,
        Macro(x) => &x.attrs,
        Macro2(x) => &x.attrs,
        Mod(x) => &x.attrs,
        Static(x) => &x.attrs,
        Struct(x) => &x.attrs,
        Trait(x) => &x.attrs,
        TraitAlias(x) => &x.attrs,
        Type(x) => &x.attrs,
        Union(x) => &x.attrs,
        Use(x) => &x.attrs,
        _ => &[],
    }
}

impl<'a, 'ast> Visit<'ast> for Lister<'a> {
    fn visit_file(&mut self, f: &'ast syn::File) {
        self.report(&f.attrs, "file", f.span());
        visit::visit_file(self, f);
    }
    fn visit_item(&mut self, i: &'ast syn::Item) {
        self.report(item_attrs(i), "item", i.span());
        visit::visit_item(self, i);
    }
    fn visit_impl_item(&mut self, i: &'ast syn::ImplItem) {
        let attrs: &[Attribute] = match i {
            syn::ImplItem::Const(x) => &x.attrs,
            syn::ImplItem::Method(x) => &x.attrs,
            syn::ImplItem::Type(x) => &x.attrs,
            syn::ImplItem::Macro(x) => &x.attrs,
            _ => &[],
        };
        self.report(attrs, "impl-item", i.span());
        visit::visit_impl_item(self, i);
    }
    fn visit_trait_item(&mut self, i: &'ast syn::TraitItem) {
        let attrs: &[Attribute] = match i {
            syn::TraitItem::Const(x) => &x.attrs,
            syn::TraitItem::Method(x) => &x.attrs,
            syn::TraitItem::Type(x) => &x.attrs,
            syn::TraitItem::Macro(x) => &x.attrs,
            _ => &[],
        };
        self.report(attrs, "trait-item", i.span());
        visit::visit_trait_item(self, i);
    }
    fn visit_foreign_item(&mut self, i: &'ast syn::ForeignItem) {
        let attrs: &[Attribute] = match i {
            syn::ForeignItem::Fn(x) => &x.attrs,
            syn::ForeignItem::Static(x) => &x.attrs,
            syn::ForeignItem::Type(x) => &x.attrs,
            syn::ForeignItem::Macro(x) => &x.attrs,
            _ => &[],
        };
        self.report(attrs, "foreign-item", i.span());
        visit::visit_foreign_item(self, i);
    }
    fn visit_field(&mut self, f: &'ast syn::Field) {
        self.report(&f.attrs, "field", f.span());
        visit::visit_field(self, f);
    }
    fn visit_variant(&mut self, v: &'ast syn::Variant) {
        self.report(&v.attrs, "variant", v.span());
        visit::visit_variant(self, v);
    }
    fn visit_arm(&mut self, a: &'ast syn::Arm) {
        self.report(&a.attrs, "arm", a.span());
        visit::visit_arm(self, a);
    }
    fn visit_field_value(&mut self, f: &'ast syn::FieldValue) {
        self.report(&f.attrs, "field-value", f.span());
        visit::visit_field_value(self, f);
    }
    fn visit_field_pat(&mut self, f: &'ast syn::FieldPat) {
        self.report(&f.attrs, "field-pat", f.span());
        visit::visit_field_pat(self, f);
    }
    fn visit_fn_arg(&mut self, a: &'ast syn::FnArg) {
        let attrs = match a {
            syn::FnArg::Receiver(r) => &r.attrs,
            syn::FnArg::Typed(t) => &t.attrs,
        };
        self.report(attrs, "param", a.span());
        visit::visit_fn_arg(self, a);
    }
    fn visit_bare_fn_arg(&mut self, a: &'ast syn::BareFnArg) {
        self.report(&a.attrs, "param", a.span());
        visit::visit_bare_fn_arg(self, a);
    }
    fn visit_generic_param(&mut self, g: &'ast syn::GenericParam) {
        let attrs = match g {
            syn::GenericParam::Type(x) => &x.attrs,
            syn::GenericParam::Lifetime(x) => &x.attrs,
            syn::GenericParam::Const(x) => &x.attrs,
        };
        self.report(attrs, "generic-param", g.span());
        visit::visit_generic_param(self, g);
    }
    fn visit_stmt(&mut self, s: &'ast syn::Stmt) {
        match s {
            syn::Stmt::Local(l) => self.report(&l.attrs, "statement", s.span()),
            syn::Stmt::Semi(e, _) => self.report(expr_attrs(e), "statement", s.span()),
            syn::Stmt::Expr(e) => self.report(expr_attrs(e), "statement", s.span()),
            syn::Stmt::Item(_) => {}
        }
        visit::visit_stmt(self, s);
    }
    fn visit_expr(&mut self, e: &'ast Expr) {
        self.report(expr_attrs(e), "expression", e.span());
        visit::visit_expr(self, e);
    }
}

fn list(path: &str) {
    let text = match std::fs::read_to_string(path) {
        Ok(t) => t,
        Err(_) => return,
    };
    match syn::parse_file(&text) {
        Ok(file) => Lister { path, seen: HashSet::new() }.visit_file(&file),
        Err(e) => eprintln!("{}: not parsed: {}", path, e),
    }
}

fn main() {
    let args: Vec<String> = std::env::args().skip(1).collect();
    if args.is_empty() {
        for line in std::io::stdin().lock().lines().flatten() {
            list(&line);
        }
    } else {
        for path in &args {
            list(path);
        }
    }
}
