// Every string form of C# 11 with comment markers inside, each followed by
// a real comment: tree-sitter's grammar and hushtally must find the same.
using System.Diagnostics.CodeAnalysis;

namespace Samples
{
    public static class Strings
    {
        static string a = "// no /* no \" //"; // one
        static string b = @"C:\ // no "" still"; // two
        static string c = @"a
// no
"; // three
        static string d = $"{F("}" /* four */)} // no"; // five
        static string e = $"{{ // no }}"; // six
        static string f = $"{G(1) // seven
            } b // no"; // eight
        static string g = $"{D:HH//mm} {E,3:x} // no"; // nine
        static string h = $@"a
{X}"" // no
"; // ten
        static string i = @$"{Y}"; // eleven
        static string j = """
            a "" // no
            """; // twelve
        static string k = """"
            """ // no
            """"; // thirteen
        static string l = """a // no"""; // fourteen
        static string m = $$"""{ // no {{ "}}" /* fifteen */ }} // no"""; // sixteen
        static string n = $"""{ "a" } // no"""; // seventeen
        static string o = ""; // eighteen
        static char p = '"', q = '\'', r = '/'; // nineteen
        /* twenty /* not nested */
        /** twenty-one */
        /// <summary>twenty-two</summary>
        static string s = $"{(X ? "//" : "/*")}"; // twenty-three
        static string t = $"{new[] { "//" }[0]}"; // twenty-four
        static string u = $@"{Z /* twenty-five */}"" // no
"; // twenty-six

#region a // no "
#pragma warning disable CS0168 // twenty-seven
#define X // twenty-eight
#if DEBUG // twenty-nine
        static int v; // thirty
#endif // thirty-one

        [SuppressMessage("c", "CA1822", Justification = @"a ""b"" // no")] // thirty-two
        static int W([SuppressMessage("c", "IDE0060")] int x, int[] y) => y[x]; // thirty-three
    }
}
