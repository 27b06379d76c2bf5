#!/usr/bin/env ruby
# Prints every comment Ruby's own lexer (Ripper) finds in each file named
# on standard input, as bench/comment_list.cpp prints the lexer's:
# `path<TAB>line<TAB>column<TAB>end line`, the column counted in code
# points from 1. An `=begin` document is one comment through its `=end`
# line. A file Ripper cannot lex whole (a syntax error) is named on
# standard error instead.
#   usage: ruby_comments.rb <PATHS
require 'ripper'

# Ripper reports a lexing error for text it cannot read, and carries on.
class Lexer < Ripper::Lexer
  attr_reader :failed
  def on_parse_error(*) = (@failed = true)
  def compile_error(*) = (@failed = true)
end

STDIN.each_line(chomp: true) do |path|
  text = File.binread(path).force_encoding('UTF-8')
  next warn("#{path}: not UTF-8") unless text.valid_encoding?
  lexer = Lexer.new(text, path)
  tokens = lexer.lex
  next warn("#{path}: does not parse") if lexer.failed
  lines = text.lines
  column = lambda do |line, byte|
    lines[line - 1].byteslice(0, byte).force_encoding('UTF-8').length + 1
  end
  doc = nil
  tokens.each do |(line, byte), kind, token|
    case kind
    when :on_comment
      puts "#{path}\t#{line}\t#{column.(line, byte)}\t#{line}"
    when :on_embdoc_beg
      doc = [line, column.(line, byte)]
    when :on_embdoc_end
      puts "#{path}\t#{doc[0]}\t#{doc[1]}\t#{line}" if doc
      doc = nil
    end
  end
end
