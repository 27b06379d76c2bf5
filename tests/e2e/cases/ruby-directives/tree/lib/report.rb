# frozen_string_literal: true

# rubocop:disable Metrics/AbcSize, Metrics/MethodLength -- the report is one long recipe
def render(rows)
  header = <<~HEADER # rubocop:disable Style/FormatStringToken
    # rubocop:disable Layout/Not -- heredoc text, not a comment
    #{rows.size} rows # rubocop:disable Layout/Not
  HEADER
  words = %w[# rubocop:disable Not/Either]
  marker = ?# # rubocop:todo Style/CharacterLiteral
  "#{header}#{words}#{marker} #{rows.map { |r| r / 2 } # rubocop:disable Lint/Interpolated
  }"
end
# rubocop:enable Metrics/AbcSize, Metrics/MethodLength

# rubocop:disable-next Style/GuardClause
def check(value)
  if value
    raise ArgumentError
  end
end

=begin
# rubocop:disable Documented/Only -- inside =begin, it is one line
=end
x = 1 # standard:disable Style/Semicolon
__END__
# rubocop:disable After/End
