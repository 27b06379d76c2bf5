<?php
// phpcs:disable Generic.Files.LineLength -- generated URLs below
namespace App;

/**
 * @psalm-suppress PropertyNotSetInConstructor
 */
final class Widget
{
    public function url(): string
    {
        // @phpstan-ignore-next-line
        return "https://example.test/{$this->path("// phpcs:ignore Not.In.String")}"; // phpcs:ignore Squiz.Strings.DoubleQuoteUsage
    }

    public function path(string $p): string
    {
        $body = <<<EOT
            // @phpstan-ignore-line: heredoc text
            EOT;
        return $p . $body; // @phpstan-ignore binaryOp.invalid (both are strings)
    }
}
// phpcs:enable
#[Attribute] # phpcs:ignore PSR12.Files.FileHeader
