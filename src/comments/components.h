// The single-file components of Vue, Svelte and Astro: HTML comments
// `<!-- ... -->` in the markup (`<!-->` and `<!--->` are empty ones, and
// `--!>` closes one too), and the parts written in other languages, which
// their own lexers read: each `<script>` (JavaScript, or TypeScript for
// `lang="ts"`, `lang="tsx"` or a TypeScript `type`) and `<style>` (CSS, or
// the SCSS, Sass or Less its `lang` names) up to its closing tag, and an
// Astro file's `---` front matter, which is TypeScript, as is an Astro
// `<script>` that Astro processes (one with no attribute but `src`). A
// script or style in a language without a lexer here (CoffeeScript,
// Stylus, JSON) is no part and holds no comment.
//
// No comment hides in a quoted attribute value, in the raw text of
// `textarea`, `title`, `xmp`, `iframe`, `noembed` and `noframes`, in a Vue
// `{{ ... }}` interpolation, or in a Svelte or Astro `{...}` expression,
// whose strings, template literals and comments are JavaScript's. Vue's
// top level holds the `<template>` (whose nested `<template>` tags are
// counted to find its end; a `lang` other than html makes it raw text),
// the scripts and styles, and custom blocks (`<i18n>`, `<docs>`), whose
// content is raw text; the `>` that ends each top-level element is
// recorded as a punct. Svelte and Astro markup has no such structure: every
// `<script>` and `<style>` is a part.
#pragma once

#include <string_view>

#include "comments/lexer.h"

namespace hushtally::comments {

void lex_vue(std::string_view text, Extraction& out,
             const CommentFilter* filter);
void lex_svelte(std::string_view text, Extraction& out,
                const CommentFilter* filter);
void lex_astro(std::string_view text, Extraction& out,
               const CommentFilter* filter);

}  // namespace hushtally::comments
