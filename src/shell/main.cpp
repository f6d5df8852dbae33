// Program entry (being built up).
int main()
{
    return 0;
}
