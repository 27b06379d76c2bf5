<?php
// Prints every comment PHP's own tokenizer (token_get_all) finds in each
// file named on standard input, as bench/comment_list.cpp prints the
// lexer's: `path<TAB>line<TAB>column<TAB>end line`, the column counted in
// code points from 1. A file the tokenizer rejects (a parse error) is
// named on standard error instead.
//   usage: php php_comments.php <PATHS
while (($path = fgets(STDIN)) !== false) {
    $path = rtrim($path, "\n");
    $text = file_get_contents($path);
    if (preg_match('//u', $text) !== 1) {
        fwrite(STDERR, "$path: not UTF-8\n");
        continue;
    }
    try {
        $tokens = token_get_all($text, TOKEN_PARSE);
    } catch (ParseError $e) {
        fwrite(STDERR, "$path: does not parse\n");
        continue;
    }
    $offset = 0;
    foreach ($tokens as $token) {
        $content = is_array($token) ? $token[1] : $token;
        if (is_array($token) && ($token[0] === T_COMMENT || $token[0] === T_DOC_COMMENT)) {
            $start = strrpos(substr($text, 0, $offset), "\n");
            $start = $start === false ? 0 : $start + 1;
            $column = preg_match_all('/[^\x80-\xBF]/', substr($text, $start, $offset - $start)) + 1;
            $end = $token[2] + substr_count($content, "\n");
            echo "$path\t{$token[2]}\t$column\t$end\n";
        }
        $offset += strlen($content);
    }
}
